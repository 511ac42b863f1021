/*
 * Turns an object about the vertical axis towards a ground direction at a given speed in degrees
 * per second. RotateBySpeed stores the start, goal and speed in fields, and the _Rotate coroutine
 * reads them when it starts, so they must be set first. Only one turn runs at a time.
 */
#include "client/SmoothRotate.h"

#include "combat/GameUtil.h"
#include "engine/Engine.h"
#include "engine/Quaternion.h"
#include "engine/Transform.h"
#include "engine/Vector3.h"
#include "math/Fix64.h"
#include "math/Fix64Vector2.h"

#include <cmath>

namespace {

constexpr const char* kRotateRoutine = "_Rotate";
constexpr float kMinDirection = 0.001f;
constexpr float kMinTurn = 1.0f;

// The angle of a ground direction, computed in Fix64 as the simulation computes it.
float AngleOf(float x, float y) {
    return GameUtil::Vector2ToAngle(Fix64Vector2(Fix64::FromFloat(x), Fix64::FromFloat(y))).AsFloat();
}

// The second component of the ground direction is the world's z axis.
engine::Quaternion YawRotation(float angle) {
    const Fix64Vector2 dir = GameUtil::AngleToVector2(Fix64::FromFloat(angle));
    return engine::Quaternion::LookRotation(engine::Vector3(dir.x.AsFloat(), 0.0f, dir.y.AsFloat()));
}

} // namespace

float SmoothRotate::CurrentAngle() const {
    const engine::Vector3 forward = GetTransform().GetForward();
    // A forward that points almost straight up or down has no usable heading, so it counts as
    // angle 0.
    if (std::sqrt(forward.x * forward.x + forward.z * forward.z) < kMinDirection) {
        return 0.0f;
    }
    return AngleOf(forward.x, forward.z);
}

void SmoothRotate::RotateBySpeed(engine::Vector2 direction, float rotationSpeed) {
    if (std::sqrt(direction.x * direction.x + direction.y * direction.y) < kMinDirection) {
        return;
    }
    const float from = CurrentAngle();
    const float to = AngleOf(direction.x, direction.y);
    // Skips a goal already reached, and one the running turn already heads for, so repeated calls
    // with the same direction do not restart it.
    if (std::fabs(to - from) < kMinTurn || (mIsRotating && std::fabs(to - mLastToAngle) < kMinTurn)) {
        return;
    }
    mFromAngle = from;
    mLastToAngle = to;
    mRotationSpeed = rotationSpeed;
    Cancle();
    StartCoroutine(_Rotate(), kRotateRoutine);
}

void SmoothRotate::Cancle() {
    StopCoroutine(std::string_view(kRotateRoutine));
    mIsRotating = false;
}

void SmoothRotate::ResetState() {
    Cancle();
    mFromAngle = 0.0f;
    mLastToAngle = kNoGoal;
    mRotationSpeed = 0.0f;
}

engine::Routine SmoothRotate::_Rotate() {
    mIsRotating = true;
    float goal = mLastToAngle;
    // Takes the shorter way round: from 350 to 10 the gap is 340, so the goal becomes 370 and the
    // turn is 20 degrees upwards. At 100 degrees per second that lasts 0.2 s.
    if (std::fabs(goal - mFromAngle) > 180.0f) {
        goal += goal > mFromAngle ? -360.0f : 360.0f;
    }
    const float from = mFromAngle;
    // A speed of zero or less gives no duration, so the object snaps to the goal on the first
    // step.
    const float duration = mRotationSpeed > 0.0f ? std::fabs(goal - from) / mRotationSpeed : 0.0f;
    float t = 0.0f;
    while (true) {
        t += engine::Engine::Current().GetTime().GetDeltaTime();
        if (t >= duration) {
            break;
        }
        GetTransform().SetRotation(YawRotation(from + (goal - from) * (t / duration)));
        co_yield nullptr;
    }
    // Sets the goal itself, since the last step usually overshoots the duration.
    GetTransform().SetRotation(YawRotation(goal));
    mIsRotating = false;
}
