/*
 * Keeps the camera at an offset from the followed object, re-placing it in each LateUpdate and
 * whenever the following flag is set. Both routes end in SetLookAtPosition, which can also be
 * called directly.
 */
#include "client/CameraFollow.h"

#include "client/FollowTransform.h"
#include "engine/GameObject.h"

#include <memory>

namespace {

// Weak, so it does not keep a destroyed camera alive; the camera that woke last is the one given
// out.
std::weak_ptr<CameraFollow> sInstance;

} // namespace

engine::Handle<CameraFollow> CameraFollow::instance() {
    return engine::Handle<CameraFollow>(sInstance.lock());
}

void CameraFollow::SetLookAtPosition(engine::Vector3 position) {
    engine::Transform& transform = GetTransform();
    // The position comes first, because LookAt turns the camera from where it stands.
    transform.SetPosition(position + GetOffsetPosition());
    transform.LookAt(position);
}

engine::Vector3 CameraFollow::GetOffsetPosition() const {
    engine::Vector3 offset = offsetPosition;
    if (FollowTransform::GetOppositeZ()) {
        offset.z = -offset.z;
    }
    return offset;
}

void CameraFollow::following(bool value) {
    mFollowing = value;
    SetFollowPosition();
}

void CameraFollow::Awake() {
    sInstance = std::static_pointer_cast<CameraFollow>(shared_from_this());
}

void CameraFollow::LateUpdate() {
    SetFollowPosition();
}

void CameraFollow::SetFollowPosition() {
    if (!mFollowing) {
        return;
    }
    const engine::Handle<engine::GameObject> followed = FollowTransform::GetFollowTransform();
    if (!followed) {
        return;
    }
    SetLookAtPosition(followed->GetTransform().GetPosition());
}
