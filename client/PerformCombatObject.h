#pragma once

// PerformCombatObject: the base of every pooled presentation object (units, heroes, players, health
// packs, weapons, ammunition). It fixes how such an object goes back to its pool: to the pool it came
// from when that pool is alive; else it destroys its scene object, unless told to leave it alone.
//
// A simulation object keeps its presentation in its user data as one handle type for every kind,
// `PerformHandle`; readers narrow it to their own kind with PerformOf<T>.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "foundation/CSRef.h"

#include <any>

class CombatObjectCacher;
class SceneObject;

class PerformCombatObject : public engine::Component {
public:
    ~PerformCombatObject() override;

    // Called on a template (the loaded resource, never a pooled copy) once for every copy that
    // preloading plans: ensures the pools of what this kind of object spawns and raises their targets.
    // A template never awakes (its hooks never run), so an override looks each pool up here by its
    // template (GetCacher) rather than through anything its creation would have set.
    virtual void _CreateCombatCache() {}
    // Returns the object to its pool (see above). Overrides unbind first, then run this.
    virtual void SetToCache();
    // Run by the pool when it hands the object out.
    virtual void GetFromCache() {}

    void SetCacher(const engine::Handle<CombatObjectCacher>& cacher) { mCacher = cacher; }
    const engine::Handle<CombatObjectCacher>& cacher() const { return mCacher; }
    bool noCacherDestroy() const { return mNoCacherDestroy; }
    void noCacherDestroy(bool value) { mNoCacherDestroy = value; }

protected:
    PerformCombatObject() = default;
    PerformCombatObject(const PerformCombatObject&) = default;

    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Handle<CombatObjectCacher> mCacher;
    bool mNoCacherDestroy = true;
};

// What a simulation object's user data holds when a presentation is bound to it.
using PerformHandle = engine::Handle<PerformCombatObject>;

// The presentation bound to `object`, narrowed to T; empty when none is bound or it is not a T.
template <class T = PerformCombatObject>
engine::Handle<T> PerformOf(const SceneObject& object);

// Binds `perform` to `object` as its user data. False, with an error log line, when the object already
// has a presentation bound (the binding is left as it was).
bool BindPerform(SceneObject& object, const PerformHandle& perform);
// Clears the user data of `object` when it holds `perform` (another binding is left alone).
void UnbindPerform(SceneObject& object, const PerformHandle& perform);

#include "combat/SceneObject.h"

template <class T>
engine::Handle<T> PerformOf(const SceneObject& object) {
    const auto* held = std::any_cast<PerformHandle>(&object.userData());
    if (held == nullptr || !*held) {
        return nullptr;
    }
    return engine::HandleCast<T>(*held);
}
