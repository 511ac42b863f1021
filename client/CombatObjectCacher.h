#pragma once

// CombatObjectCacher: the pool of one presentation template (a PerformCombatObject). Every pool lives
// under the persistent root "CombatObjectCacher" for the whole process. Copies are made ahead by
// preloading (AddCache plans them, DoOnceCache makes one), handed out by GetFromCache and parked again
// by SetToCache; a pool that runs empty makes one more copy on the spot and warns. A parked copy sits in
// the pool's inactive container "Caches", hidden.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Vector3.h"

#include <cstddef>
#include <vector>

class PerformCombatObject;

class CombatObjectCacher : public engine::Component {
public:
    using Template = engine::Handle<PerformCombatObject>;

    ~CombatObjectCacher() override;

    // The pool of `tmpl`, made when there is none; the pool "Null" for a missing template. First
    // removes the pools whose template has been destroyed.
    static engine::Handle<CombatObjectCacher> GetCacher(const Template& tmpl);
    // Every pool, in the order they were made.
    static std::vector<engine::Handle<CombatObjectCacher>> cachers();
    // Returns the handed-out copies of every pool, in table order.
    static void CacheAll();
    // Copies handed out and not yet returned, over every pool.
    static std::size_t UsedCountOfAll();

    void SetTemplate(const Template& tmpl) { mTemplate = tmpl; }
    const Template& GetTemplate() const { return mTemplate; }
    const engine::Handle<engine::GameObject>& cacheTransform() const { return mCacheTransform; }
    std::size_t freeCount() const { return mCaches.size(); }
    std::size_t usedCount() const { return mUseds.size(); }
    int addCount() const { return mAddCount; }

    // Planned copies become the smaller of `max` and planned + n.
    void AddCache(int n, int max);
    // Makes one planned copy: false when there is no template or nothing is planned; else whether
    // copies are still planned afterwards.
    bool DoOnceCache();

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
    void Awake() override;
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Handle<PerformCombatObject> MakeCopy();
    void Park(const engine::Handle<PerformCombatObject>& copy);

    engine::Handle<engine::GameObject> mCacheTransform;
    Template mTemplate;
    std::vector<engine::Handle<PerformCombatObject>> mCaches;
    std::vector<engine::Handle<PerformCombatObject>> mUseds;
    std::vector<engine::Handle<PerformCombatObject>> mReturning; // scratch of CacheAllUsed
    int mAddCount = 0;
};
