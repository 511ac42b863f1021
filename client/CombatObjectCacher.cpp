#include "client/CombatObjectCacher.h"

#include "client/PerformCombatObject.h"

CombatObjectCacher::~CombatObjectCacher() = default;

void CombatObjectCacher::SetToCache(const engine::Handle<PerformCombatObject>& copy) {
    static_cast<void>(copy);
}
