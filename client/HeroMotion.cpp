/*
 * Buffers simulation steps and spends them by frame time or by distance. Both queues are bounded:
 * an Add that overflows drops from the front and returns what the caller must show at once.
 */
#include "client/HeroMotion.h"

#include "foundation/OrbUtil.h"

#include <memory>

HeroMoveSamples::HeroMoveSamples()
    : mSamples(kSpareSamples, [] { return std::make_shared<SampleMoveDir>(); }) {}

std::optional<Fix64Vector2> HeroMoveSamples::Add(Fix64Vector2 moveDir, Fix64 moveTime) {
    const auto sample = mSamples.GetCache();
    sample->moveDir = moveDir;
    sample->moveTime = moveTime;
    mSamples.Add(sample);
    std::optional<Fix64Vector2> dropped;
    while (mSamples.count() > MaxSampleCount) {
        // The direction is copied out before RemoveAt lets the sample go. With 30 samples queued,
        // the 31st drops the first and returns its direction.
        dropped = mSamples.GetFirst()->moveDir;
        mSamples.RemoveAt(0);
    }
    return dropped;
}

Fix64Vector2 HeroMoveSamples::Play(Fix64 frameTime) {
    Fix64Vector2 moveDir = Fix64Vector2::zero();
    Fix64 budget = frameTime;
    while (mSamples.count() > 0) {
        SampleMoveDir& first = *mSamples.list().front();
        moveDir = first.moveDir;
        // With samples of 0.02 and 0.05 s and a frame of 0.03 s, the first is used up and the
        // second keeps 0.04 s and gives the direction.
        if (first.moveTime >= budget) {
            first.moveTime = first.moveTime - budget;
            break;
        }
        budget = budget - first.moveTime;
        mSamples.RemoveAt(0);
    }
    return moveDir;
}

std::optional<engine::Vector3> HeroMovePath::Add(engine::Vector3 point) {
    mPoints.push_back(point);
    if (count() <= MaxSampleCount) {
        return std::nullopt;
    }
    // Read before the trimming: with 31 points this is index 0, the one about to be dropped.
    const engine::Vector3 jump = mPoints[mPoints.size() - MaxSampleCount - 1];
    while (count() > MaxSampleCount) {
        mPoints.pop_front();
    }
    return jump;
}

float HeroMovePath::RemainingFrom(engine::Vector3 from) const {
    float total = 0.0f;
    for (const engine::Vector3& point : mPoints) {
        total += (point - from).Magnitude();
        from = point;
    }
    return total;
}

float HeroMovePath::SpeedFrom(engine::Vector3 from, float moveSpeed) const {
    // The distance follows the path's corners: legs of 2 and 1 make 3, which already speeds up.
    return RemainingFrom(from) >= CatchUpDistance ? moveSpeed * CatchUpFactor : moveSpeed;
}

void HeroMovePath::Walk(engine::Transform& view, float moveSpeed, float deltaTime) {
    if (mPoints.empty()) {
        return;
    }
    OrbUtil::MovePath(view, SpeedFrom(view.GetPosition(), moveSpeed) * deltaTime, mPoints);
}
