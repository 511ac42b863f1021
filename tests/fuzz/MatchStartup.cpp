/*
 * Prepares combat once per process by running its registrations inside the initialiser of a
 * function-local static, so a repeated call finds it done and returns.
 */
#include "MatchStartup.h"

#include "FuzzContent.h"
#include "combat/CampBase.h"
#include "combat/HPBag.h"
#include "combat/HPBagRefreshPoint.h"
#include "combat/Hero.h"
#include "combat/Scene.h"
#include "combat/SceneObstacle.h"
#include "combat/Weapon.h"
#include "combat/match/GVG.h"
#include "combat/match/GuideCombat.h"
#include "combat/pathfinding/AstarFindPath.h"

namespace fuzz {

void InitCombat() {
    static const bool done = [] {
        // Comes first, because the InitResources calls below work over the content root that it
        // sets.
        InitContent();
        Scene::ClearCreateSceneObjectFunc();
        Hero::InitResources();
        Weapon::InitResources();
        SceneObstacle::InitResources();
        CampBase::InitResources();
        HPBagRefreshPoint::InitResources();
        HPBag::InitResources();
        AstarFindPath::InitResources();
        GVG::InitResources();
        GuideCombat::InitResources();
        return true;
    }();
    (void)done;
}

} // namespace fuzz
