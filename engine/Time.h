#pragma once

// Time: the engine's frame clock, as game code reads it during a frame.
//
// Scaled time advances by each frame's delta multiplied by the time scale; unscaled time by the raw
// delta; real time is read from the engine's clock whenever it is asked for. All values are fixed for the
// whole of a frame, except the real time.

#include "engine/Clock.h"

namespace engine {

class Engine;

class Time {
public:
    explicit Time(const Clock& clock);

    // Scaled seconds since start-up, at the start of this frame.
    float GetTime() const { return static_cast<float>(mTime); }
    // The same at full precision, for waits that compare against it.
    double GetTimeAsDouble() const { return mTime; }
    // Scaled seconds since the previous frame.
    float GetDeltaTime() const { return mDeltaTime; }
    float GetUnscaledTime() const { return static_cast<float>(mUnscaledTime); }
    double GetUnscaledTimeAsDouble() const { return mUnscaledTime; }
    float GetUnscaledDeltaTime() const { return mUnscaledDeltaTime; }
    // Real seconds since the engine started, read from the clock now.
    float GetRealtimeSinceStartup() const;
    // Frames begun so far: 0 before the first frame, 1 during it.
    int GetFrameCount() const { return mFrameCount; }

    float GetTimeScale() const { return mTimeScale; }
    // 1 is real speed, 0 pauses scaled time; a negative or non-finite scale is refused with a warning.
    void SetTimeScale(float scale);

private:
    friend class Engine;
    // Starts a frame that follows the previous one by `unscaledDelta` seconds.
    void BeginFrame(float unscaledDelta);

    const Clock& mClock;
    double mStartRealTime;
    double mTime = 0.0;
    double mUnscaledTime = 0.0;
    float mDeltaTime = 0.0f;
    float mUnscaledDeltaTime = 0.0f;
    float mTimeScale = 1.0f;
    int mFrameCount = 0;
};

} // namespace engine
