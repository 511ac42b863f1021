#pragma once

// The two queues that turn a hero's discrete simulation steps into continuous motion on screen.
//
// HeroMoveSamples: the executed moves (direction and duration), played back in real time. Each rendered
// frame consumes the frame's duration from the front of the queue and shows the direction of the last
// sample it looked at; an empty queue shows standing (the zero direction). At most MaxSampleCount samples
// are kept: an overfull queue drops its oldest ones and shows the last one dropped at once.
//
// HeroMovePath: the authoritative positions of another player's hero, walked by the view at the hero's
// speed, ten times that while it is CatchUpDistance or more behind along the path. At most MaxSampleCount
// points are kept: an overfull path places the view on the newest point that does not fit.

#include "engine/Transform.h"
#include "engine/Vector3.h"
#include "foundation/CacheQueue.h"
#include "math/Fix64.h"
#include "math/Fix64Vector2.h"

#include <deque>
#include <optional>

class HeroMoveSamples {
public:
    static constexpr int MaxSampleCount = 30;
    static constexpr int kSpareSamples = 10;

    struct SampleMoveDir {
        Fix64Vector2 moveDir;
        Fix64 moveTime; // seconds left to play
    };

    HeroMoveSamples();

    // Queues one sample; answers the direction to show at once when the queue overflowed.
    std::optional<Fix64Vector2> Add(Fix64Vector2 moveDir, Fix64 moveTime);
    // Plays `frameTime` seconds of samples; answers the direction to show this frame.
    Fix64Vector2 Play(Fix64 frameTime);
    void Clear() { mSamples.Clear(); }
    int count() const { return mSamples.count(); }

private:
    CacheQueue<SampleMoveDir> mSamples;
};

class HeroMovePath {
public:
    static constexpr int MaxSampleCount = 30;
    static constexpr float CatchUpDistance = 3.0f;
    static constexpr float CatchUpFactor = 10.0f;

    // Appends a point; when the path overflowed, answers where the view must be placed at once.
    std::optional<engine::Vector3> Add(engine::Vector3 point);
    // The length from `from` through every queued point.
    float RemainingFrom(engine::Vector3 from) const;
    // The speed to walk at this frame, from the hero's own speed and the distance left.
    float SpeedFrom(engine::Vector3 from, float moveSpeed) const;
    // Walks `view` along the path for one frame of `deltaTime` seconds.
    void Walk(engine::Transform& view, float moveSpeed, float deltaTime);
    void Clear() { mPoints.clear(); }
    int count() const { return static_cast<int>(mPoints.size()); }
    const std::deque<engine::Vector3>& points() const { return mPoints; }

private:
    std::deque<engine::Vector3> mPoints;
};
