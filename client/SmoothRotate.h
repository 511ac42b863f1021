#pragma once

// SmoothRotate: turns its object's yaw towards a ground direction at a fixed angular speed, the short
// way round. Angles are measured as the simulation measures them: degrees in [0, 360), counter-clockwise
// from the x axis of the ground plane, where the ground direction (x, y) is the 3D direction (x, 0, y).
// A new goal restarts the turn only when it lies at least a degree from the running turn's goal, and a
// goal within a degree of the current yaw starts nothing.

#include "engine/Component.h"
#include "engine/Vector2.h"

class SmoothRotate : public engine::Component {
public:
    // The goal of a turn before any turn was started.
    static constexpr float kNoGoal = 10000.0f;

    // Starts a turn towards `direction` (ignored when shorter than 0.001) at `rotationSpeed` degrees per
    // second, stopping the running one.
    void RotateBySpeed(engine::Vector2 direction, float rotationSpeed);
    // Stops the running turn where it stands.
    void Cancle();

    bool isRotating() const { return mIsRotating; }
    float lastToAngle() const { return mLastToAngle; }
    // The yaw of the object's forward axis on the ground, in degrees.
    float CurrentAngle() const;
    // Back to the state of a fresh component (no turn, no goal), for a pooled object rebound.
    void ResetState();

private:
    engine::Routine _Rotate();

    bool mIsRotating = false;
    float mFromAngle = 0.0f;
    float mLastToAngle = kNoGoal;
    float mRotationSpeed = 0.0f;
};
