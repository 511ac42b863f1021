#pragma once

// CombatObjectCacher: the pool of one presentation template (a PerformCombatObject). Copies are made
// ahead by preloading, handed out by GetFromCache and parked again by SetToCache; a pool that runs
// empty makes one more copy on the spot and warns.

#include "engine/Component.h"
#include "engine/Handle.h"

class PerformCombatObject;

class CombatObjectCacher : public engine::Component {
public:
    ~CombatObjectCacher() override;

    // Parks `copy` in this pool's container (nothing for null or a copy already parked here).
    void SetToCache(const engine::Handle<PerformCombatObject>& copy);
};
