/*
 * Copies a simulation object's pose to a transform whenever one of its three change events fires.
 * Both ends are held weakly, so a follow keeps neither alive, and each handler checks both before
 * writing. mPosition records whether the position handler is still subscribed, which lets Stop run
 * correctly after StopPosition.
 */
#include "client/SceneObjectFollow.h"

#include "engine/Transform.h"
#include "foundation/OrbUtil.h"

void SceneObjectFollow::Start(const CSRef<SceneObject>& target,
                              const engine::Handle<engine::GameObject>& object) {
    // Runs before the null check, so starting with a null target or object still ends the previous
    // follow.
    Stop();
    if (!target || !object) {
        return;
    }
    mTarget = target;
    mObject = object.Shared();
    mPosition = true;
    target->onPositionChanged.Add({this, &SceneObjectFollow::OnPosition});
    target->onRotationChanged.Add({this, &SceneObjectFollow::OnRotation});
    target->onScaleChanged.Add({this, &SceneObjectFollow::OnScale});
    // The events report only later changes, so the current pose is applied by hand.
    OnPosition();
    OnRotation();
    OnScale();
}

void SceneObjectFollow::Stop() {
    // If the target is gone there is nothing to unsubscribe from, and only the fields are cleared.
    if (SceneObject* sobj = mTarget.get()) {
        if (mPosition) {
            sobj->onPositionChanged.Remove({this, &SceneObjectFollow::OnPosition});
        }
        sobj->onRotationChanged.Remove({this, &SceneObjectFollow::OnRotation});
        sobj->onScaleChanged.Remove({this, &SceneObjectFollow::OnScale});
    }
    mTarget = nullptr;
    mObject.reset();
    mPosition = false;
}

void SceneObjectFollow::StopPosition() {
    if (SceneObject* sobj = mTarget.get(); sobj != nullptr && mPosition) {
        sobj->onPositionChanged.Remove({this, &SceneObjectFollow::OnPosition});
    }
    mPosition = false;
}

void SceneObjectFollow::OnPosition() {
    const auto object = mObject.lock();
    if (SceneObject* sobj = mTarget.get(); sobj != nullptr && object) {
        object->GetTransform().SetPosition(OrbUtil::Convert(sobj->position()));
    }
}

void SceneObjectFollow::OnRotation() {
    const auto object = mObject.lock();
    if (SceneObject* sobj = mTarget.get(); sobj != nullptr && object) {
        object->GetTransform().SetRotation(OrbUtil::Convert(sobj->rotation()));
    }
}

void SceneObjectFollow::OnScale() {
    const auto object = mObject.lock();
    if (SceneObject* sobj = mTarget.get(); sobj != nullptr && object) {
        object->GetTransform().SetLocalScale(OrbUtil::Convert(sobj->scale()));
    }
}
