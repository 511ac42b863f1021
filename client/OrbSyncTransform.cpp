/*
 * Mirrors the position, rotation and scale of a simulation object onto a presentation object
 * through change events. Each Sync method builds a listener in the caller's slot, and Install runs
 * it once and subscribes it. The caller keeps the slots and passes them to ClearSyncTransform with
 * the same simulation object, before that object goes away.
 */
#include "client/OrbSyncTransform.h"

#include "combat/SceneObject.h"
#include "engine/Transform.h"
#include "foundation/Listener.h"
#include "foundation/OrbUtil.h"

#include <memory>

namespace {

// The listener of one channel: `apply` copies the value of `sobj` onto the target's transform. The
// listener lives in the object's own event and is removed before the presentation lets go of it, so
// the plain reference to the object is safe; the target is held weakly.
template <class Apply>
OrbSyncTransform::Listen MakeListener(const engine::Handle<engine::GameObject>& target,
                                      const SceneObject& sobj, Apply apply) {
    std::weak_ptr<engine::GameObject> weakTarget = target.Shared();
    const SceneObject* object = &sobj;
    return OrbSyncTransform::Listen([weakTarget, object, apply] {
        const engine::Handle<engine::GameObject> go(weakTarget.lock());
        if (go) {
            apply(go->GetTransform(), *object);
        }
    });
}

void Install(ListenEvent<>& event, const OrbSyncTransform::Listen& listen) {
    // Run before subscribing, so the target has the current value even if the object never changes
    // again.
    Listener::Fire(listen);
    event.Add(listen);
}

} // namespace

// Pass empty or cleared slots: each call overwrites its slot, and an earlier listener would stay
// in the event with no handle left to remove it.
void OrbSyncTransform::SyncTransform(const engine::Handle<engine::GameObject>& target, SceneObject& sobj,
                                     Listen& listenPos, Listen& listenRot, Listen& listenSca) {
    SyncPosition(target, sobj, listenPos);
    SyncRotation(target, sobj, listenRot);
    SyncScale(target, sobj, listenSca);
}

void OrbSyncTransform::SyncPosition(const engine::Handle<engine::GameObject>& target, SceneObject& sobj,
                                    Listen& listenPos) {
    listenPos = MakeListener(target, sobj, [](engine::Transform& t, const SceneObject& o) {
        t.SetPosition(OrbUtil::Convert(o.position()));
    });
    Install(sobj.onPositionChanged, listenPos);
}

void OrbSyncTransform::SyncRotation(const engine::Handle<engine::GameObject>& target, SceneObject& sobj,
                                    Listen& listenRot) {
    listenRot = MakeListener(target, sobj, [](engine::Transform& t, const SceneObject& o) {
        t.SetRotation(OrbUtil::Convert(o.rotation()));
    });
    Install(sobj.onRotationChanged, listenRot);
}

void OrbSyncTransform::SyncScale(const engine::Handle<engine::GameObject>& target, SceneObject& sobj,
                                 Listen& listenSca) {
    listenSca = MakeListener(target, sobj, [](engine::Transform& t, const SceneObject& o) {
        // Scale is set locally, so a scaled parent still multiplies it, while position and
        // rotation are set in world space.
        t.SetLocalScale(OrbUtil::Convert(o.scale()));
    });
    Install(sobj.onScaleChanged, listenSca);
}

void OrbSyncTransform::ClearSyncTransform(SceneObject& sobj, Listen& listenPos, Listen& listenRot,
                                          Listen& listenSca) {
    if (listenPos) {
        sobj.onPositionChanged.Remove(listenPos);
    }
    if (listenRot) {
        sobj.onRotationChanged.Remove(listenRot);
    }
    if (listenSca) {
        sobj.onScaleChanged.Remove(listenSca);
    }
    // Emptied so that a second call finds nothing to remove and the slots can be used again.
    listenPos = nullptr;
    listenRot = nullptr;
    listenSca = nullptr;
}
