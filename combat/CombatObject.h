#pragma once

// CombatObject: the base of everything that takes part in a combat (players, heroes, weapons,
// ammunition, health packs and their refresh points). It ties a scene object to its Combat, which
// registers it when it is made in a live combat and forgets it when it is destroyed, and gives it
// the combat's three hooks: OnCombatInit, OnCombatFinishInit and OnCombatResult (all empty here).

#include "combat/SceneObject.h"
#include "foundation/CSRef.h"

#include <memory>

class Combat;

class CombatObject : public SceneObject {
public:
    // A template: no scene, registered nowhere.
    CombatObject() = default;
    explicit CombatObject(const CSRef<Scene>& scene);

    // The object's scene as a Combat; null for templates and for scenes that are not combats.
    CSRef<Combat> combat() const;
    // The same combat while it lives, without taking ownership: for reads during one of its passes,
    // which the combat outlives.
    Combat* liveCombat() const noexcept;

    virtual void OnCombatInit() {}
    virtual void OnCombatFinishInit() {}
    virtual void OnCombatResult() {}

    // Leaves the combat's registry, then the scene.
    void Destroy() override;

protected:
    // Joins the scene, then the combat's registry.
    void _OnCreated() override;

    // An owning handle to this object as a T (it lives in a shared_ptr: made by Create or CSNew).
    template <typename T>
    CSRef<T> SelfAs() {
        return CSRef<T>(std::static_pointer_cast<T>(shared_from_this()));
    }

private:
    // The scene as a Combat, found once: an object never changes scenes.
    CSWeakRef<Combat> mCombat;
};
