/*
 * Sends a presentation back to its pool, or destroys its game object when it has no live pool, and
 * guards the user-data link between a simulation object and its presentation.
 */
#include "client/PerformCombatObject.h"

#include "client/CombatObjectCacher.h"
#include "engine/GameObject.h"
#include "foundation/Util.h"

PerformCombatObject::~PerformCombatObject() = default;

void PerformCombatObject::SetToCache() {
    if (mCacher) {
        mCacher->SetToCache(engine::Handle<PerformCombatObject>(
            std::static_pointer_cast<PerformCombatObject>(shared_from_this())));
        return;
    }
    if (mNoCacherDestroy) {
        if (const engine::Handle<engine::GameObject> go = GetGameObject()) {
            go->Destroy();
        }
    }
}

void PerformCombatObject::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(mCacher);
}

bool BindPerform(SceneObject& object, const PerformHandle& perform) {
    if (PerformOf(object)) {
        Util::LogError("绑定表现失败: " + object.name() + " 已经绑定了表现");
        return false;
    }
    object.userData(perform);
    return true;
}

void UnbindPerform(SceneObject& object, const PerformHandle& perform) {
    // The pointer form of any_cast answers null for empty data or another stored type, so foreign
    // data survives. The stored type must be PerformHandle itself, not a handle to a subclass.
    const auto* held = std::any_cast<PerformHandle>(&object.userData());
    if (held != nullptr && *held == perform) {
        object.userData(std::any());
    }
}
