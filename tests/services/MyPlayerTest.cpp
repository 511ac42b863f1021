// The player record: its handlers, the heartbeat only while the link is up, and one reaction to the
// loss of the link however often a login succeeded.

#include "LoginFixture.h"
#include "net/messages/MailTaskMsgs.h"
#include "net/messages/PlayerStateMsgs.h"

namespace {

// The hooks hold a pointer to this fixture, so they may run only while it lives. Both recording
// vectors start empty for each test, because gtest builds a new fixture every time.
class MyPlayerTest : public LoginFixture {
protected:
    MyPlayerTest() {
        MyPlayer::hooks().loadScene = [this](std::string_view scene) {
            calls.push_back("load " + std::string(scene));
        };
        // Reads the member at the moment of the call, so a test can flip onlineMatch after
        // construction, just before it drops the link.
        MyPlayer::hooks().isOnlineMatch = [this] {
            return onlineMatch;
        };
        // Writes to the same vector as the scene load, so comparing calls also checks which of the
        // two came first.
        MyPlayer::hooks().leaveOnDisconnected = [this] {
            calls.push_back("leave");
        };
        MyPlayer::hooks().showOpenBox = [this](std::int32_t box, const std::vector<BoxRewardEntry>& entries) {
            shown.emplace_back(box, entries);
        };
    }

    // The server's message, dispatched as the hub does.
    static void Deliver(const std::shared_ptr<Msg>& msg) { MsgHandle::Fire(msg); }
    // Drops the link from the server side, waits until the client has noticed, then runs a little
    // longer so the reaction has frames to happen in. A failed ASSERT here returns from this
    // helper alone; the calling test carries on.
    void LoseLink() {
        server.DropLink();
        ASSERT_TRUE(Until([] { return !NetworkClient::IsTcpConnected(); }));
        Run(0.1f);
    }

    bool onlineMatch = false;
    std::vector<std::string> calls;
    std::vector<std::pair<std::int32_t, std::vector<BoxRewardEntry>>> shown;
};

TEST_F(MyPlayerTest, TheLoginReplyHandlersFireInTheCatalogueOrder) {
    // The whole list is compared, so adding, removing or reordering a handler for this reply fails
    // the test.
    EXPECT_EQ(MsgHandle::HandlerNames(MsgNoNS::Game::ResLogin),
              (std::vector<std::string>{"Login.HandleResLogin", "MyPlayer.HandleResLogin",
                                        "PlayerMailData.HandleResLogin"}));
}

TEST_F(MyPlayerTest, ASuccessfulLoginFillsTheRecordAndAFailedOneLeavesItAsItWas) {
    Connect();
    Deliver(LoginOk("玩家一"));
    const auto& record = MyPlayer::instance();
    EXPECT_EQ(record->playerAccount(), "acc");
    EXPECT_EQ(record->playerName(), "玩家一");
    EXPECT_EQ(record->level(), 3);
    EXPECT_EQ(record->gameCurrency(), 100);
    EXPECT_TRUE(record->isGuideCombatFinish);
    EXPECT_EQ(record->bindPhoneNumber, "13800000000");
    EXPECT_EQ(Registrations(NetworkClient::onTcpDisconnected()), 1);

    // Both error replies pass through the same dispatch as the good one. They must neither
    // overwrite the fields nor add or drop the disconnect registration, which stays at 1.
    for (auto e : {Msgs::ResLogin::ErrorNo::登录失败, Msgs::ResLogin::ErrorNo::授权码不正确}) {
        Deliver(LoginError(e));
    }
    EXPECT_EQ(record->playerName(), "玩家一");
    EXPECT_EQ(record->level(), 3);
    EXPECT_EQ(Registrations(NetworkClient::onTcpDisconnected()), 1);
}

TEST_F(MyPlayerTest, ALostLinkLoadsLoginOnceHoweverOftenLoginSucceeded) {
    Connect();
    Deliver(LoginOk());
    Deliver(LoginOk());
    Deliver(LoginOk());
    // Three successful logins leave one registration; with one per login, the loss below would
    // load the scene three times.
    EXPECT_EQ(Registrations(NetworkClient::onTcpDisconnected()), 1);
    LoseLink();
    // onlineMatch is still false here, so no "leave" is expected before the load.
    EXPECT_EQ(calls, (std::vector<std::string>{"load Login"}));
    // The registration is gone after the loss, so the next successful login has to make it again;
    // the second half of the test depends on that.
    EXPECT_EQ(Registrations(NetworkClient::onTcpDisconnected()), 0);
    EXPECT_EQ(MyPlayer::instance()->playerName(), "玩家一") << "nothing is cleared at a disconnect";

    // Signed in again: the next loss is handled once more, and only once.
    calls.clear();
    Connect();
    Deliver(LoginOk());
    onlineMatch = true;
    LoseLink();
    EXPECT_EQ(calls, (std::vector<std::string>{"leave", "load Login"}));
}

TEST_F(MyPlayerTest, TheHeartbeatGoesEveryFiveSecondsOnlyWhileConnected) {
    MyPlayer::instance();
    // Twelve seconds cover two five-second periods, so the timer has had its chance to send before
    // the empty check.
    Run(12.0f, 0.1f);
    EXPECT_TRUE(server.Received(MsgNoNS::Game::ReqHeartbeat).empty());

    Connect();
    Run(10.05f, 0.05f);
    ASSERT_TRUE(server.WaitReceived(MsgNoNS::Game::ReqHeartbeat, 2));
    const auto afterTen = server.Received(MsgNoNS::Game::ReqHeartbeat).size();
    // A window of 10.05 seconds holds two beats five seconds apart, or three when the first falls
    // within its first 0.05 seconds. The range therefore holds wherever the timer stands at
    // connection.
    EXPECT_GE(afterTen, 2u);
    EXPECT_LE(afterTen, 3u);

    LoseLink();
    // Counted after the loss, so a beat sent shortly before the drop is not taken for one sent
    // without a link.
    const auto beforeDown = server.Received(MsgNoNS::Game::ReqHeartbeat).size();
    Run(11.0f, 0.1f);
    EXPECT_EQ(server.Received(MsgNoNS::Game::ReqHeartbeat).size(), beforeDown);

    // A later link: heartbeats resume without a restart of the routine.
    Connect();
    // Slightly more than one period, so at least one beat falls inside it whatever the timer's
    // phase. The expected count builds on beforeDown, since the server's record runs on across
    // links.
    Run(5.2f, 0.05f);
    EXPECT_TRUE(server.WaitReceived(MsgNoNS::Game::ReqHeartbeat, beforeDown + 1));
}

TEST_F(MyPlayerTest, BothBoxPushesReachTheBoxWindowAsItemOldAdded) {
    using Sub = Msgs::GiftBoxSubItem;
    using Info = Msgs::CmdOpenMagicBoxResult::ItemInfo;
    // A gift box sub-item carries the added amount before the old one, while a reward entry is
    // item, old, added. So (5, 3, 2) must come out as {5, 2, 3}, and (9, 1, 0) as {9, 0, 1}.
    Deliver(std::make_shared<Msgs::CmdOpenGiftBox>(
        7,
        std::vector<std::shared_ptr<Sub>>{std::make_shared<Sub>(5, 3, 2), std::make_shared<Sub>(9, 1, 0)}));
    // The magic box's item info already has the order of the reward entry, so (5, 2, 3) passes
    // through unchanged.
    Deliver(std::make_shared<Msgs::CmdOpenMagicBoxResult>(
        8, std::vector<std::shared_ptr<Info>>{std::make_shared<Info>(5, 2, 3)}));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, 7);
    EXPECT_EQ(shown[0].second, (std::vector<BoxRewardEntry>{{5, 2, 3}, {9, 0, 1}}));
    EXPECT_EQ(shown[1].first, 8);
    EXPECT_EQ(shown[1].second, (std::vector<BoxRewardEntry>{{5, 2, 3}}));
}

TEST_F(MyPlayerTest, PushesThatCannotApplyAreLoggedAndChangeNothing) {
    // No list: no reveal.
    Deliver(std::make_shared<Msgs::CmdOpenMagicBoxResult>(8, std::nullopt));
    // Here the list exists but its one element is null; that too must end in a log entry and not
    // in a reveal.
    Deliver(std::make_shared<Msgs::CmdOpenGiftBox>(
        7, std::vector<std::shared_ptr<Msgs::GiftBoxSubItem>>{nullptr}));
    EXPECT_TRUE(shown.empty());
    // A profile push before any login.
    MyPlayer::instance();
    PlayerData pushed;
    pushed.mGameCurrency = 999;
    Deliver(std::make_shared<Msgs::CmdSyncBaseAttrib>(pushed));
    // The push must not create a profile by itself: without a login there is nothing to overwrite,
    // and the data stays null.
    EXPECT_EQ(MyPlayer::instance()->playerData(), nullptr);
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "MyPlayer.HandleCmdSyncBaseAttrib"), 1);
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "MyPlayer.HandleCmdOpenMagicBoxResult"), 1);
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "MyPlayer.HandleCmdOpenGiftBox"), 1);

    // After a login the push overwrites the profile, and the rename flag follows its push.
    Deliver(LoginOk());
    // The same message content that was refused above is accepted now that a login has filled the
    // profile.
    Deliver(std::make_shared<Msgs::CmdSyncBaseAttrib>(pushed));
    EXPECT_EQ(MyPlayer::instance()->gameCurrency(), 999);
    Deliver(std::make_shared<Msgs::CmdIsRenamed>(true));
    EXPECT_TRUE(MyPlayer::instance()->isRenamed);
}

} // namespace
