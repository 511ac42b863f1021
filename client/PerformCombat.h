#pragma once

// PerformCombat: the scene component of the match scenes that connects the simulation to what is
// drawn. Every combat object of the running match is offered to a chain of presentation factories, in
// registration order; the first that claims an object takes a presentation from a pool and binds it.
// Each factory comes with a pre-cache action that plans the copies its pools need; PreLoading fills
// every pool and warms its objects once, at login, so that a match creates nothing while it runs, and
// CacheAll returns everything handed out when a match is left.

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "foundation/CSRef.h"
#include "foundation/CSRoutine.h"

#include <functional>
#include <string>
#include <vector>

class Combat;
class CombatObject;
class PerformCombatObject;

class PerformCombat : public engine::Component {
public:
    // Claims an object (true: it built and bound a presentation) or lets the next factory try.
    using CreateCombatObject = std::function<bool(const CSRef<CombatObject>& cobj)>;
    // Plans the pool copies of one kind of presentation.
    using CreateCache = std::function<void()>;

    ~PerformCombat() override;

    // The component of the running match scene; empty when there is none.
    static engine::Handle<PerformCombat> instance();

    static void RegisterCreateCombatObject(CreateCombatObject factory);
    static void ClearCreateCombatObject();
    static void RegisterCreateCache(CreateCache action);
    static void ClearCreateCache();
    static std::size_t createCombatObjectCount();
    static std::size_t createCacheCount();

    // The match camera, set by the scene builder.
    const engine::Handle<engine::Camera>& combatCamera() const { return m战斗摄像机; }
    void combatCamera(const engine::Handle<engine::Camera>& camera) { m战斗摄像机 = camera; }
    // The combat of the current match holder's mode; null when there is none.
    static CSRef<Combat> combat();

    // Listens to the combat's newly built objects and offers each existing one, in the combat's order.
    // Called by a match controller after the mode exists and before it is initialised.
    void Init();
    // Offers `cobj` to the factories in registration order, stopping at the first that claims it.
    void OnCreateFinish(const CSRef<CombatObject>& cobj);

    // What a pre-cache action does for one template: its _CreateCombatCache once per planned copy (the
    // template looks up the pools of what it spawns there, by template), then the template's own pool
    // planned to `copies` at most.
    static void PreCacheTemplate(const engine::Handle<PerformCombatObject>& tmpl, int copies);

    // The preloading routine (run by the login screen before the main menu).
    static CSRoutine PreLoading();
    // Returns every handed-out object of every pool: objects, then effects, then sounds.
    static void CacheAll();
    // The term text of a rank 1 to 4; any other rank warns and gives the empty text.
    static std::string GetRank(int rank);

protected:
    void Awake() override;
    void OnDestroy() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Handle<engine::Camera> m战斗摄像机;
    CSWeakRef<Combat> mListenedCombat;
};
