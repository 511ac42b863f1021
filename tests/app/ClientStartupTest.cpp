// The combat client's start-up slots: the presentation lists are emptied before the presentation
// classes register, match scenes get a default input source, and the window hooks reach the common
// dialogs.

#include "app/ClientStartup.h"

#include "app/ServicesStartup.h"
#include "client/CombatInput.h"
#include "client/CombatWindows.h"
#include "client/MatchScenes.h"
#include "client/PerformCombat.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "foundation/StartupHooks.h"
#include "net/messages/Msg.h"
#include "net/messages/MsgHandle.h"
#include "net/messages/MsgNo.h"
#include "services/MessageBox.h"
#include "ui/common/UIMessageBox.h"
#include "ui/common/UIProcessTip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

TEST(ClientStartupTest, TheServicesAndTheCombatClientsWindowHooksReachTheCommonDialogs) {
    engine::TestHost host;
    WireClientStartupHooks();
    MessageBox::ShowOk("", "与服务器的连接断开", 0.1f, nullptr);
    CombatWindows::ShowProcessTip("正在等待战斗结果");
    ASSERT_TRUE(UIMessageBox::instance());
    EXPECT_EQ(UIMessageBox::instance()->消息->GetText(), "与服务器的连接断开");
    ASSERT_TRUE(UIProcessTip::instance());
    EXPECT_TRUE(UIProcessTip::instance()->界面->IsActiveSelf());
    CombatWindows::HideProcessTip();
    EXPECT_FALSE(UIProcessTip::instance()->界面->IsActiveSelf());
    EXPECT_TRUE(MatchScenes::hooks().buildInterface) << "the match scene gets its loading screen";
    MessageBox::hooks() = {};
    MatchScenes::hooks() = {};
    CombatWindows::hooks().showProcessTip = nullptr;
    CombatWindows::hooks().hideProcessTip = nullptr;
    CombatWindows::hooks().hideLoading = nullptr;
    CombatInput::SetDefaultSourceMaker(nullptr);
}

// Both kinds of match take their result from the server once the messages are set up: the tutorial's
// answer was never bound, so the client waited for it for ever.
TEST(ServicesStartupTest, TheMatchResultAnswersHaveTheirHandlersOnceTheMessagesAreSetUp) {
    engine::TestHost host;
    WireServicesStartupHooks();
    ASSERT_TRUE(StartupHooks::Run(StartupStep::MsgInit));
    const auto has = [](MsgNo n, const std::string& handler) {
        const std::vector<std::string> names = MsgHandle::HandlerNames(n);
        return std::find(names.begin(), names.end(), handler) != names.end();
    };
    EXPECT_TRUE(has(MsgNoNS::Game::CmdGVGResult, "MyGVG.HandleCmdGVGResult"));
    EXPECT_TRUE(has(MsgNoNS::Game::ResGuideCombatFinish, "MyGuideCombat.HandleResGuideCombatFinish"));
    Msg::ResetRegistry();
}

} // namespace
