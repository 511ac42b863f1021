// The handler table: slots fire in the catalogue's order whatever the order of binding, a throwing
// handler does not stop the others, and only slots of the table can be bound.

#include "MsgTestSupport.h"
#include "foundation/LogCapture.h"
#include "net/messages/AccountMsgs.h"
#include "net/messages/MatchMsgs.h"
#include "net/messages/MsgHandle.h"
#include "net/messages/PlayerStateMsgs.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Checks the table that maps a message number to named handler slots. HandlerNames shows a
// number's slots, Bind attaches a function to a slot by name, and Fire runs the bound ones before
// it returns. The tests bind lambdas that record their calls, fire messages built directly in
// memory and compare what was recorded.
class HandlerTest : public MsgTest {};

TEST_F(HandlerTest, SharedNumbersFireInTheCataloguesOrder) {
    struct Case {
        MsgNo no;
        std::vector<std::string> handlers;
    };
    // Nothing is bound in this test, so the names must come from the table itself, and comparing
    // vectors checks their order as well as their content.
    const Case cases[] = {
        {MsgNoNS::Game::ResLogin,
         {"Login.HandleResLogin", "MyPlayer.HandleResLogin", "PlayerMailData.HandleResLogin"}},
        {MsgNoNS::Game::CmdGVGResult, {"MyGVG.HandleCmdGVGResult", "UIPasswordCard.HandleCmdGVGResult"}},
        {MsgNoNS::Game::ResBuyStoreCommodity,
         {"PlayerPackageData.HandleResBuyStoreCommodity", "PlayerStoreData.HandleResBuyStoreCommodity"}},
        {MsgNoNS::Game::ResGooglePrepurchase,
         {"HandleResGooglePrepurchase", "SDK.GoogleIAB.HandleResGooglePrepurchase"}},
        {MsgNoNS::Game::ResGuideCombatFinish,
         {"MyGuideCombat.HandleResGuideCombatFinish", "UIPasswordCard.HandleResGuideCombatFinish"}},
        {MsgNoNS::GameModeNode::CmdReleaseFrames, {"HandleCmdReleaseFrames"}},
        {MsgNoNS::GameModeNode::ResTimeSync, {}}, // handled on its link only
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MsgHandle::HandlerNames(c.no), c.handlers) << c.no;
    }
}

TEST_F(HandlerTest, ResLoginRunsAllThreeInTableOrderPastAThrowingOne) {
    std::vector<std::string> calls;
    // Bound in reverse: the order of binding does not matter.
    ASSERT_TRUE(MsgHandle::Bind("PlayerMailData.HandleResLogin",
                                [&](const std::shared_ptr<Msg>&) { calls.push_back("PlayerMailData"); }));
    ASSERT_TRUE(MsgHandle::Bind("MyPlayer.HandleResLogin", [&](const std::shared_ptr<Msg>&) {
        // Recorded before the throw, so the list shows that this handler ran as well as that the
        // next one followed.
        calls.push_back("MyPlayer");
        throw std::runtime_error("the record is broken");
    }));
    ASSERT_TRUE(MsgHandle::Bind("Login.HandleResLogin", [&](const std::shared_ptr<Msg>& msg) {
        calls.push_back("Login");
        EXPECT_EQ(std::dynamic_pointer_cast<Msgs::ResLogin>(msg)->playerName, "小明");
    }));

    LogCapture log;
    auto login = std::make_shared<Msgs::ResLogin>("acc", "小明", nullptr, false, true, std::nullopt);
    MsgHandle::Fire(login);
    EXPECT_EQ(calls, (std::vector<std::string>{"Login", "MyPlayer", "PlayerMailData"}));
    // The exception ends inside Fire, which logs its text once and goes on to the next slot.
    EXPECT_EQ(log.Count(Util::LogLevel::异常, "the record is broken"), 1);

    // An unbound slot is skipped; a message without handlers and a null message do nothing.
    ASSERT_TRUE(MsgHandle::Bind("MyPlayer.HandleResLogin", nullptr));
    // Emptied so that the final comparison covers only the three calls of Fire below; both
    // expected names must come from the first of them.
    calls.clear();
    MsgHandle::Fire(login);
    MsgHandle::Fire(std::make_shared<Msgs::ReqHeartbeat>());
    MsgHandle::Fire(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"Login", "PlayerMailData"}));
}

TEST_F(HandlerTest, OnlySlotsOfTheTableCanBeBound) {
    LogCapture log;
    // The function given is not null, so the refusal rests on the name, which the logged error
    // must contain.
    EXPECT_FALSE(MsgHandle::Bind("Login.HandleResLogout", [](const std::shared_ptr<Msg>&) {}));
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "Login.HandleResLogout"), 1);
}

TEST_F(HandlerTest, LocallyMadeMessagesReachTheirHandlers) {
    int entered = 0;
    ASSERT_TRUE(MsgHandle::Bind("MyGVG.HandleResGVGEnter", [&](const std::shared_ptr<Msg>& msg) {
        const auto enter = std::dynamic_pointer_cast<Msgs::ResGVGEnter>(msg);
        // A failed ASSERT_NE leaves only the lambda, so entered stays 0 and the check after Fire
        // fails too.
        ASSERT_NE(enter, nullptr);
        EXPECT_EQ(enter->playerId, PlayerId(1));
        ++entered;
    }));
    MsgHandle::Fire(std::make_shared<Msgs::ResGVGEnter>(PlayerId(1), 1u, "", 0, "GVGMap01", 7));
    EXPECT_EQ(entered, 1);
}

} // namespace
