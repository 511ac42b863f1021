#include "combat/CombatObject.h"

#include "combat/Combat.h"

CombatObject::CombatObject(const CSRef<Scene>& scene)
    : SceneObject(scene)
    , mCombat(dynamic_cast<Combat*>(scene.get())) {}

CSRef<Combat> CombatObject::combat() const {
    return mCombat.lock();
}

Combat* CombatObject::liveCombat() const noexcept {
    return mCombat.live();
}

void CombatObject::_OnCreated() {
    SceneObject::_OnCreated();
    if (const CSRef<Combat> c = combat(); c) {
        c->_AddCombatObject(SelfAs<CombatObject>());
    }
}

void CombatObject::Destroy() {
    if (isDestroyed()) {
        return;
    }
    if (const CSRef<Combat> c = combat(); c) {
        c->_RemoveCombatObject(this);
    }
    SceneObject::Destroy();
}
