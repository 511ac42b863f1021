#pragma once

// WaitForSeconds: resumes a routine once the engine's scaled time has advanced by the given seconds
// since the pause, so a time scale of 0 holds the routine. WaitForUnscaledSeconds counts unscaled time
// instead, for waits that a paused game must not hold.

#include "engine/Wait.h"

namespace engine {

class WaitForSeconds final : public Wait {
public:
    explicit WaitForSeconds(float seconds)
        : mSeconds(seconds) {}

    float GetSeconds() const { return mSeconds; }

    void Begin(const Time& time) override;
    bool IsDone(const Time& time) override;

private:
    float mSeconds;
    double mResumeAt = 0.0;
};

class WaitForUnscaledSeconds final : public Wait {
public:
    explicit WaitForUnscaledSeconds(float seconds)
        : mSeconds(seconds) {}

    float GetSeconds() const { return mSeconds; }

    void Begin(const Time& time) override;
    bool IsDone(const Time& time) override;

private:
    float mSeconds;
    double mResumeAt = 0.0;
};

} // namespace engine
