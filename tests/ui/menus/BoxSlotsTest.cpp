// The reward-box slots of the player tab against the loopback main server, on a manual UTC clock: the
// four looks, the countdown and its diamond price running down with no message, the hints of a tap,
// the unlock for diamonds through the confirmation, opening a ready box for password cards, and one
// request in flight at a time for the row.

#include "net/messages/MailTaskMsgs.h"
#include "net/messages/MsgNo.h"
#include "services/MyPlayer.h"
#include "services/PlayerMagicBoxSequenceData.h"
#include "ui/menus/BoxTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using testpeers::MainServerPlayer;
using MainServerPeer = testpeers::MainServerPeer;

// The repository's tables: box 5001 unlocks in 1800 s for 6 diamonds (300 s a diamond) and opens for
// 1 card; 5002 in 7200 s for 18 (400 s a diamond), 2 cards. Slots 1 and 2 open at level 1, 3 at 5, 4 at
// 10.
constexpr const char* kSlot1 = "玩家界面/宝箱槽/宝箱槽1";
constexpr const char* kSlot2 = "玩家界面/宝箱槽/宝箱槽2";
constexpr const char* kSlot3 = "玩家界面/宝箱槽/宝箱槽3";
constexpr const char* kSlot4 = "玩家界面/宝箱槽/宝箱槽4";

class BoxSlotsTest : public BoxScreenTest {
protected:
    std::string Look(const std::string& slot) {
        for (const char* look : {"未解锁槽", "待解锁", "正在解锁", "解锁完毕"}) {
            if (screen.IsShown("UIMain/" + slot + "/" + look)) {
                return look;
            }
        }
        return "";
    }
    std::string Toast() {
        const auto texts = screen.Texts("UIMessageTip");
        return texts.empty() ? std::string() : texts.back();
    }
    std::size_t Sent(std::uint16_t n) { return screen.GetServer().Received(n).size(); }
    // Holds the server's answers to `n` (the requests are still recorded).
    void Hold(std::uint16_t n) {
        screen.GetServer().On(n, [](const std::shared_ptr<Msg>&) { return MainServerPeer::Silence(); });
    }
};

TEST_F(BoxSlotsTest, TheCountdownAndItsDiamondPriceRunDownOnTheClockAlone) {
    // Box 1 unlocks with 610 s left; box 2 waits behind it (its own 7200 s start when box 1 is done).
    Start(0, 100, {3, 0, {{5001, 610}, {5002, 610 + 7200}}, {}});
    EXPECT_EQ(Look(kSlot3), "未解锁槽");
    EXPECT_EQ(Text(std::string(kSlot3) + "/未解锁槽/解锁槽等级"), "5");
    EXPECT_EQ(Text(std::string(kSlot4) + "/未解锁槽/解锁槽等级"), "10");

    struct Case {
        int advance;
        const char* look1;
        const char* time1;
        const char* price1;
        const char* look2;
    };
    const Case cases[] = {
        {0, "正在解锁", "00:10:10", "3", "待解锁"},
        {10, "正在解锁", "00:10:00", "2", "待解锁"},
        {299, "正在解锁", "00:05:01", "2", "待解锁"},
        {1, "正在解锁", "00:05:00", "1", "待解锁"},
        {299, "正在解锁", "00:00:01", "1", "待解锁"},
        {1, "解锁完毕", "", "", "正在解锁"}, // box 1 is ready and box 2's own countdown has begun
    };
    for (const Case& c : cases) {
        Advance(c.advance);
        screen.Step();
        SCOPED_TRACE(c.time1);
        EXPECT_EQ(Look(kSlot1), c.look1);
        if (std::string(c.look1) == "正在解锁") {
            EXPECT_EQ(Text(std::string(kSlot1) + "/正在解锁/正在解锁剩余时间"), c.time1);
            EXPECT_EQ(Text(std::string(kSlot1) + "/正在解锁/正在解锁打开花费钻石"), c.price1);
            EXPECT_EQ(Text(std::string(kSlot1) + "/正在解锁/密码卡数量"), "1");
        }
        EXPECT_EQ(Look(kSlot2), c.look2);
    }
    EXPECT_EQ(Text(std::string(kSlot1) + "/解锁完毕/密码卡数量"), "1");
    EXPECT_EQ(Text(std::string(kSlot2) + "/正在解锁/正在解锁剩余时间"), "02:00:00");
    EXPECT_EQ(Text(std::string(kSlot2) + "/正在解锁/正在解锁打开花费钻石"), "18");
}

TEST_F(BoxSlotsTest, ATapOnASlotThatCannotActGivesItsHintAndSendsNothing) {
    // Slot 1 queued behind nothing yet started (more time left than its own unlock), slot 2 ready but
    // dearer in cards than the player holds, slot 3 closed by level.
    Start(0, 100, {3, 1, {{5001, 1800 + 50}, {5002, 0}}, {}});
    ASSERT_EQ(Look(kSlot1), "待解锁");
    EXPECT_EQ(Text(std::string(kSlot1) + "/待解锁/待解锁时间"), "00:30:00");
    struct Case {
        const char* slot;
        const char* toast;
    };
    const Case cases[] = {
        {kSlot1, "正在排队等待解锁中"},
        {kSlot2, "密码卡不足"},
        {kSlot3, "5级解锁密码槽"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(screen.Tap(std::string("UIMain/") + c.slot));
        screen.Step(10);
        EXPECT_EQ(Toast(), c.toast) << c.slot;
    }
    screen.Step(30);
    EXPECT_EQ(Sent(MsgNoNS::Game::ReqOpenMagicBox), 0u);
    EXPECT_EQ(Sent(MsgNoNS::Game::ReqUnlockMagicBox), 0u);
}

TEST_F(BoxSlotsTest, FinishingAnUnlockForDiamondsGoesThroughTheConfirmationAndTheServersPush) {
    Start(0, 10, {3, 0, {{5001, 610}}, {}});
    ASSERT_TRUE(screen.Tap(std::string("UIMain/") + kSlot1));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown("UIMessageBox/消息框"); }));
    EXPECT_THAT(screen.Texts("UIMessageBox/消息框/面板/标题"), testing::ElementsAre("立即解锁"));
    const auto message = screen.Texts("UIMessageBox/消息框/面板/消息");
    ASSERT_EQ(message.size(), 1u);
    EXPECT_THAT(message[0], testing::HasSubstr("3")) << "the price at the tap";

    // No sends nothing.
    ASSERT_TRUE(screen.Tap("UIMessageBox/消息框/面板/否"));
    screen.Step(30);
    EXPECT_EQ(Sent(MsgNoNS::Game::ReqUnlockMagicBox), 0u);

    // Yes, twice in a row, sends one request; the server takes 3 diamonds and pushes the row.
    ASSERT_TRUE(screen.Tap(std::string("UIMain/") + kSlot1));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown("UIMessageBox/消息框/面板/是"); }));
    screen.Step(10);
    ASSERT_TRUE(screen.Tap("UIMessageBox/消息框/面板/是"));
    screen.Tap("UIMessageBox/消息框/面板/是");
    ASSERT_TRUE(screen.WaitUntil([&] { return Look(kSlot1) == "解锁完毕"; }));
    EXPECT_EQ(Sent(MsgNoNS::Game::ReqUnlockMagicBox), 1u);
    EXPECT_EQ(MyPlayer::instance()->diamond(), 7);
    EXPECT_EQ(player->diamond(), 7);
}

TEST_F(BoxSlotsTest, AnUnlockThePlayerCannotPayForOpensTheDiamondShortage) {
    Start(0, 1, {3, 0, {{5001, 610}}, {}});
    ASSERT_TRUE(screen.Tap(std::string("UIMain/") + kSlot1));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown("UINoEnoughDiamond/界面"); }));
    EXPECT_FALSE(screen.IsShown("UIMessageBox/消息框"));
    EXPECT_EQ(Sent(MsgNoNS::Game::ReqUnlockMagicBox), 0u);
}

TEST_F(BoxSlotsTest, OneBoxRequestIsInFlightUntilTheServerPushesTheRow) {
    Start(0, 100, {3, 5, {{5001, 0}, {5001, 610}}, {}});
    Hold(MsgNoNS::Game::ReqOpenMagicBox);
    Hold(MsgNoNS::Game::ReqUnlockMagicBox);
    // The ready box: two taps, one request.
    ASSERT_TRUE(screen.Tap(std::string("UIMain/") + kSlot1));
    ASSERT_TRUE(screen.Tap(std::string("UIMain/") + kSlot1));
    ASSERT_TRUE(screen.GetServer().WaitReceived(MsgNoNS::Game::ReqOpenMagicBox, 1));
    screen.Step(30);
    EXPECT_EQ(Sent(MsgNoNS::Game::ReqOpenMagicBox), 1u);
    const auto open = std::dynamic_pointer_cast<Msgs::ReqOpenMagicBox>(
        screen.GetServer().Received(MsgNoNS::Game::ReqOpenMagicBox).front());
    ASSERT_TRUE(open);
    EXPECT_EQ(open->index, 0) << "the widget's position, from 0";
    // Nor does the unlock of the other box go while the open waits.
    ASSERT_TRUE(screen.Tap(std::string("UIMain/") + kSlot2));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown("UIMessageBox/消息框/面板/是"); }));
    screen.Step(10);
    ASSERT_TRUE(screen.Tap("UIMessageBox/消息框/面板/是"));
    screen.Step(30);
    EXPECT_EQ(Sent(MsgNoNS::Game::ReqUnlockMagicBox), 0u);

    // The row's push answers it: the next tap sends again.
    ASSERT_TRUE(screen.GetServer().Push(player->BoxRowMessage()));
    ASSERT_TRUE(screen.WaitUntil([] { return !PlayerMagicBoxSequenceData::IsRequestInFlight(); }));
    ASSERT_TRUE(screen.Tap(std::string("UIMain/") + kSlot1));
    ASSERT_TRUE(screen.GetServer().WaitReceived(MsgNoNS::Game::ReqOpenMagicBox, 2));
}

} // namespace
