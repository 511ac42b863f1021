#pragma once

// CombatObjectCacher: the pool of one presentation template (a PerformCombatObject). Every pool lives
// under the persistent root "CombatObjectCacher" for the whole process. Copies are made ahead by
// preloading (AddCache plans them, DoOnceCache makes one), handed out by GetFromCache and parked again
// by SetToCache; a pool that runs empty makes one more copy on the spot and warns. A parked copy sits in
// the pool's inactive container "Caches", hidden.

#include "client/CacherPool.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Vector3.h"

#include <cstddef>
#include <string_view>
#include <vector>

class PerformCombatObject;

class CombatObjectCacher
    : public CacherPool<CombatObjectCacher, engine::Handle<PerformCombatObject>, PerformCombatObject> {
public:
    using Template = engine::Handle<PerformCombatObject>;

    ~CombatObjectCacher() override;

    void SetTemplate(const Template& tmpl) { mTemplate = tmpl; }
    const Template& GetTemplate() const { return mTemplate; }
    std::size_t usedCount() const { return mUseds.size(); }

    // A free copy (one made now, with a warning, when none is free), moved to the top of the scene
    // and marked used; null when the pool has no template. The caller places and binds it.
    engine::Handle<PerformCombatObject> GetFromCache();
    // As GetFromCache, when the followed object exists and lies closer than `distance` to `position`;
    // null otherwise.
    engine::Handle<PerformCombatObject> GetFromCacheWithCheck(engine::Vector3 position, float distance);
    // Parks `copy` in the container (nothing for null or a copy already parked here).
    void SetToCache(const engine::Handle<PerformCombatObject>& copy);
    // Returns this pool's handed-out copies through their own SetToCache.
    void CacheAllUsed();

protected:
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    friend CacherPool;
    static constexpr std::string_view kRootName = "CombatObjectCacher";

    engine::Handle<PerformCombatObject> MakeCopy();
    void Park(const engine::Handle<PerformCombatObject>& copy);

    Template mTemplate;
    std::vector<engine::Handle<PerformCombatObject>> mUseds;
    std::vector<engine::Handle<PerformCombatObject>> mReturning; // scratch of CacheAllUsed
};
