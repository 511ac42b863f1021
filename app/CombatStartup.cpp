/*
 * Fills start-up slots with small lambdas and gives the foundation's log a writer. Wiring loads
 * nothing by itself: a lambda does its work when its step is run, so the slots must be filled
 * before the start-up sequence starts, as RunHeadlessRoad does ahead of InitGameResources::Init().
 */
#include "app/CombatStartup.h"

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
#include "engine/Console.h"
#include "foundation/StartupHooks.h"
#include "foundation/Util.h"

// Each lambda is tied to its StartupStep value, so moving a line here does not change when its
// templates load; a step left out here gets no loader from this function.
void WireCombatStartupHooks() {
    StartupHooks::Set(StartupStep::SceneClearCreateSceneObjectFunc,
                      [] { Scene::ClearCreateSceneObjectFunc(); });
    StartupHooks::Set(StartupStep::HeroInitResources, [] { Hero::InitResources(); });
    StartupHooks::Set(StartupStep::WeaponInitResources, [] { Weapon::InitResources(); });
    StartupHooks::Set(StartupStep::SceneObstacleInitResources, [] { SceneObstacle::InitResources(); });
    StartupHooks::Set(StartupStep::CampBaseInitResources, [] { CampBase::InitResources(); });
    StartupHooks::Set(StartupStep::HPBagRefreshPointInitResources,
                      [] { HPBagRefreshPoint::InitResources(); });
    StartupHooks::Set(StartupStep::HPBagInitResources, [] { HPBag::InitResources(); });
    StartupHooks::Set(StartupStep::AstarFindPathInitResources, [] { AstarFindPath::InitResources(); });
    StartupHooks::Set(StartupStep::GVGInitResources, [] { GVG::InitResources(); });
    StartupHooks::Set(StartupStep::GuideCombatInitResources, [] { GuideCombat::InitResources(); });
}

namespace {

// The switch has no default branch: an entry kind other than these three would be dropped without
// output, so a new kind needs a case of its own.
void WriteToEngineConsole(Util::ConsoleEntry entry, std::string_view line) {
    switch (entry) {
    case Util::ConsoleEntry::Information:
        engine::Console::Info(line);
        break;
    case Util::ConsoleEntry::Warning:
        engine::Console::Warning(line);
        break;
    case Util::ConsoleEntry::Error:
        engine::Console::Error(line);
        break;
    }
}

} // namespace

void WireLogToEngineConsole() {
    Util::SetConsoleWriter(&WriteToEngineConsole);
}
