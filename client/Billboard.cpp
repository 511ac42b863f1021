/*
 * Orients sprites towards the combat camera, whose handle is fetched anew on each Step. Billboard
 * first faces the camera and then rolls about the view axis to follow a direction;
 * BillboardFollowDir only copies the camera's reversed direction.
 */
#include "client/Billboard.h"

#include "client/PerformCombat.h"
#include "engine/Quaternion.h"
#include "engine/Transform.h"
#include "engine/Vector3.h"

namespace {

engine::Handle<engine::Camera> CombatCamera() {
    const engine::Handle<PerformCombat> perform = PerformCombat::instance();
    return perform ? perform->combatCamera() : nullptr;
}

// Compared with squared lengths, so it stands for a length of 0.001.
constexpr float kNoAxis = 1e-6f;

} // namespace

void Billboard::Step() {
    const engine::Handle<engine::Camera> camera = CombatCamera();
    if (!camera || !followTransform) {
        return;
    }
    engine::Transform& t = GetTransform();
    const engine::Vector3 toCamera = camera->GetTransform().GetPosition() - t.GetPosition();
    // At the camera's own position there is no direction to look in, so the old rotation stays.
    if (toCamera.SqrMagnitude() <= kNoAxis) {
        return;
    }
    t.SetRotation(engine::Quaternion::LookRotation(toCamera, engine::Vector3::Up()));
    const engine::Vector3 forward = t.GetForward();
    const engine::Quaternion q1 =
        engine::Quaternion::FromToRotation(forward, followTransform->GetTransform().GetForward());
    const engine::Vector3 axis(q1.x, q1.y, q1.z);
    if (axis.SqrMagnitude() <= kNoAxis) {
        // The followed object flies along the view axis: any roll will do.
        return;
    }
    // A quarter turn from forward towards the followed direction gives that direction flattened
    // onto the sprite's plane. With forward (0,0,1) and followed (1,0,0), the axis is (0,1,0) and
    // v is (1,0,0).
    const engine::Vector3 v = engine::Quaternion::AngleAxis(90.0f, axis.Normalized()) * forward;
    const engine::Quaternion q3 = engine::Quaternion::FromToRotation(t.GetUp(), v);
    t.SetRotation(q3 * t.GetRotation());
}

void BillboardFollowDir::Step() {
    if (!PerformCombat::instance()) {
        return;
    }
    const engine::Handle<engine::Camera> camera = CombatCamera();
    if (!camera) {
        return;
    }
    GetTransform().SetRotation(
        engine::Quaternion::LookRotation(-camera->GetTransform().GetForward(), engine::Vector3::Up()));
}
