#include "app/ClientStartup.h"

#include "client/PerformCombat.h"
#include "foundation/StartupHooks.h"
#include "ui/combat/CombatInputSources.h"
#include "ui/common/CommonWindows.h"

void WireClientStartupHooks() {
    StartupHooks::Set(StartupStep::PerformCombatClearCreateCombatObject,
                      [] { PerformCombat::ClearCreateCombatObject(); });
    StartupHooks::Set(StartupStep::PerformCombatClearCreateCache, [] { PerformCombat::ClearCreateCache(); });
    InstallDefaultCombatInputSource();
    InstallCommonWindows();
}
