// The combat client's start-up slots: the presentation lists are emptied before the presentation
// classes register, and match scenes get a default input source.

#include "app/ClientStartup.h"

#include "client/CombatInput.h"
#include "client/PerformCombat.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "foundation/StartupHooks.h"

#include <gtest/gtest.h>

namespace {

TEST(ClientStartupTest, ThePresentationListsAreEmptiedAndMatchScenesGetAnInputSource) {
    engine::TestHost host;
    PerformCombat::RegisterCreateCombatObject([](const CSRef<CombatObject>&) { return false; });
    PerformCombat::RegisterCreateCache([] {});
    WireClientStartupHooks();
    EXPECT_TRUE(StartupHooks::Run(StartupStep::PerformCombatClearCreateCombatObject));
    EXPECT_TRUE(StartupHooks::Run(StartupStep::PerformCombatClearCreateCache));
    EXPECT_EQ(PerformCombat::createCombatObjectCount(), 0u);
    EXPECT_EQ(PerformCombat::createCacheCount(), 0u);
    EXPECT_TRUE(CombatInput::AddDefaultSource(engine::GameObject::Create("CombatInput")));
    CombatInput::SetDefaultSourceMaker(nullptr);
}

} // namespace
