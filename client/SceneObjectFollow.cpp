#include "client/SceneObjectFollow.h"

#include "engine/Transform.h"
#include "foundation/OrbUtil.h"

#include <memory>

void SceneObjectFollow::Start(const CSRef<SceneObject>& target,
                              const engine::Handle<engine::GameObject>& object) {
    Stop();
    if (!target || !object) {
        return;
    }
    mTarget = target;
    SceneObject* sobj = target.get();
    const std::weak_ptr<engine::GameObject> weak = object.Shared();
    mListenPos = target->onPositionChanged.Add([weak, sobj] {
        if (const auto go = weak.lock()) {
            go->GetTransform().SetPosition(OrbUtil::Convert(sobj->position()));
        }
    });
    mListenRot = target->onRotationChanged.Add([weak, sobj] {
        if (const auto go = weak.lock()) {
            go->GetTransform().SetRotation(OrbUtil::Convert(sobj->rotation()));
        }
    });
    mListenSca = target->onScaleChanged.Add([weak, sobj] {
        if (const auto go = weak.lock()) {
            go->GetTransform().SetLocalScale(OrbUtil::Convert(sobj->scale()));
        }
    });
    engine::Transform& transform = object->GetTransform();
    transform.SetPosition(OrbUtil::Convert(sobj->position()));
    transform.SetRotation(OrbUtil::Convert(sobj->rotation()));
    transform.SetLocalScale(OrbUtil::Convert(sobj->scale()));
}

void SceneObjectFollow::Stop() {
    if (SceneObject* sobj = mTarget.get()) {
        sobj->onPositionChanged.Remove(mListenPos);
        sobj->onRotationChanged.Remove(mListenRot);
        sobj->onScaleChanged.Remove(mListenSca);
    }
    mTarget = nullptr;
    mListenPos = nullptr;
    mListenRot = nullptr;
    mListenSca = nullptr;
}

void SceneObjectFollow::StopPosition() {
    if (SceneObject* sobj = mTarget.get()) {
        sobj->onPositionChanged.Remove(mListenPos);
    }
    mListenPos = nullptr;
}
