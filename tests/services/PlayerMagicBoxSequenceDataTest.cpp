// The reward-box row against the loopback main server: slots padded to the slot table, the countdown
// states on the UTC clock, the diamond price (61 s, 60 s, 0 s at 60 s a diamond), a price that the
// table cannot give, and pushes that are dropped whole.

#include "PlayerStateFixture.h"
#include "net/messages/PlayerStateMsgs.h"

namespace {

using player_state_test::PlayerStateFixture;
using Seq = PlayerMagicBoxSequenceData;
using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Checks how a pushed list of pairs (box id, seconds left) becomes the static slot row. Boxes
// wraps the pairs in the message, Push returns once the client has dispatched it, and the tests
// then read Seq::slotInfos() directly or through BoxAt. The clock is pinned, so time left changes
// only when a test calls Advance. SignIn comes first wherever the player's level matters, because
// a slot's enable() depends on it.
std::shared_ptr<Msgs::CmdMagicBoxSequenceInfo> Boxes(Pairs boxes) {
    auto cmd = std::make_shared<Msgs::CmdMagicBoxSequenceInfo>();
    cmd->boxInfos = std::move(boxes);
    return cmd;
}

// The repository's slot table (four slots, opened at levels 1, 1, 5 and 10) and an unlock table of
// our own: box 5001 unlocks in 3600 s for 60 diamonds (60 s a diamond); 5002 has no diamond cost and
// 5003 costs more diamonds than it has seconds, so neither gives a whole second per diamond.
class PlayerMagicBoxSequenceDataTest : public PlayerStateFixture {
protected:
    PlayerMagicBoxSequenceDataTest() {
        // The base constructor has already installed the overlay loader and reset the tables, so
        // this file is in place before the unlock table's first use.
        SetFile("PlayerData/MagicBoxSequence/MagicBoxUnlock.csv",
                "\"宝箱id\",\"解锁秒数\",\"开打宝箱消耗密码卡数量\",\"直接解锁消耗钻石数量\"\n"
                "5001,3600,2,60\n"
                "5002,7200,1,0\n"
                "5003,60,1,120\n");
    }

    // Call it only for a filled slot: at() throws past the end of the row, but dereferencing an
    // empty boxInfo is undefined. The result refers into the static row, so the tests keep it
    // across clock moves, not across a new box push.
    static const Seq::BoxInfo& BoxAt(std::size_t slot) { return *Seq::slotInfos().at(slot).boxInfo; }
    // Needs a signed-in player, as it copies the current profile so that nothing but the level
    // changes in the push.
    void SetLevel(int level) {
        PlayerData profile = *MyPlayer::instance()->playerData();
        profile.mLevel = level;
        Push(std::make_shared<Msgs::CmdSyncBaseAttrib>(profile));
    }
};

TEST_F(PlayerMagicBoxSequenceDataTest, TheRowHasAtLeastOneSlotPerTableRowAndKeepsEveryPushedBox) {
    SignIn();
    struct Case {
        Pairs boxes;
        std::vector<bool> filled;
    };
    // The cases run in this order on one row: six boxes stretch it from four slots to six, and the
    // empty push must bring it back to four empty ones.
    const Case cases[] = {
        {{{5001, 100}, {5001, 3700}}, {true, true, false, false}},
        {{{5001, 1}, {5001, 2}, {5001, 3}, {5001, 4}, {5001, 5}, {5001, 6}},
         {true, true, true, true, true, true}},
        {{}, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        Push(Boxes(c.boxes));
        const auto& slots = Seq::slotInfos();
        ASSERT_EQ(slots.size(), c.filled.size()) << c.boxes.size() << " boxes";
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // slotIndex counts from 1, the vector from 0.
            EXPECT_EQ(slots[i].slotIndex, static_cast<int>(i) + 1);
            EXPECT_EQ(slots[i].boxInfo.has_value(), c.filled[i]) << "slot " << i + 1;
        }
    }
    Push(Boxes({{5001, 1}, {5001, 2}, {5001, 3}, {5001, 4}, {5001, 5}}));
    std::vector<int> levels;
    for (const auto& slot : Seq::slotInfos()) {
        levels.push_back(slot.enableLevel);
    }
    EXPECT_EQ(levels, (std::vector<int>{1, 1, 5, 10, 10})) << "a slot past the table opens with its last";
    EXPECT_EQ(BoxAt(4).id, 5001);
}

TEST_F(PlayerMagicBoxSequenceDataTest, TheDiamondPriceRoundsTheRemainingTimeUpToWholeDiamonds) {
    SignIn();
    // At 60 s a diamond, 61 s costs 2, 60 s costs 1 and 0 s nothing; -5 s counts as 0 s.
    Push(Boxes({{5001, 61}, {5001, 60}, {5001, 0}, {5001, -5}}));
    EXPECT_EQ(BoxAt(0).oneDiamondConvSeconds, 60);
    EXPECT_EQ(BoxAt(0).unlockNeedSeconds, 3600);
    EXPECT_EQ(BoxAt(0).openCostPasswordCardNumber, 2);
    const int expected[] = {2, 1, 0, 0};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(BoxAt(i).unlockCostDiamond(), expected[i]) << "slot " << i + 1;
    }
    EXPECT_EQ(BoxAt(3).unlockResidueSeconds(), 0) << "never below 0";
    Advance(1.5);
    // 61 - 1.5 = 59.5 s, cut to 59 whole seconds.
    EXPECT_EQ(BoxAt(0).unlockResidueSeconds(), 59);
    EXPECT_EQ(BoxAt(0).unlockCostDiamond(), 1) << "the price runs down with the clock";
}

TEST_F(PlayerMagicBoxSequenceDataTest, AQueuedBoxStartsItsCountdownWhenItsTimeLeftReachesItsUnlockTime) {
    SignIn();
    // 7200 s left is more than the 3600 s the box needs, so it waits another 3600 s before its own
    // countdown runs.
    Push(Boxes({{5001, 7200}}));
    const Seq::BoxInfo& box = BoxAt(0);
    EXPECT_FALSE(box.unlocking()) << "queued";
    // Local time jumps an hour while UTC stands still. A countdown on local time would lose 3600 s
    // more and read 0 below instead of 3600.
    clock->SetLocalOffset(platform::TimeSpan::FromHours(2));
    Advance(3600);
    EXPECT_TRUE(box.unlocking());
    EXPECT_EQ(box.unlockResidueSeconds(), 3600);
    // 0.1 s remains, which reads as 0 whole seconds.
    Advance(3599.9);
    EXPECT_EQ(box.unlockResidueSeconds(), 0);
    EXPECT_EQ(box.unlockCostDiamond(), 0);
    EXPECT_TRUE(box.unlocking()) << "ready to open";
}

TEST_F(PlayerMagicBoxSequenceDataTest, ASlotOpensWithThePlayersLevelWithoutANewPush) {
    SignIn(9);
    Push(Boxes({}));
    const auto& slot4 = Seq::slotInfos().at(3);
    EXPECT_EQ(slot4.enableLevel, 10);
    EXPECT_FALSE(slot4.enable());
    EXPECT_TRUE(Seq::slotInfos().at(2).enable());
    // No boxes are pushed here, and slot4 still refers to the same slot, so enable() has to follow
    // the player's current level.
    SetLevel(10);
    EXPECT_TRUE(slot4.enable());
}

TEST_F(PlayerMagicBoxSequenceDataTest, ABoxWithoutAWholeSecondPerDiamondIsKeptButItsUnlockCannotBeBought) {
    SignIn();
    // 5002 would divide by a cost of 0, and 60 s / 120 diamonds is 0 in whole numbers. Both are
    // stored as 0, which stands for no price.
    Push(Boxes({{5002, 100}, {5003, 30}}));
    ASSERT_EQ(Seq::slotInfos().size(), 4u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(BoxAt(i).oneDiamondConvSeconds, 0);
        EXPECT_EQ(BoxAt(i).unlockCostDiamond(), Seq::kNoDiamondPrice) << "slot " << i + 1;
    }
    EXPECT_EQ(BoxAt(0).unlockNeedSeconds, 7200);
    EXPECT_GE(log.Count(Util::LogLevel::错误, "5002"), 1);
    EXPECT_GE(log.Count(Util::LogLevel::错误, "5003"), 1);
    // The 100 s of box 5002 are used up, so the finished countdown decides the price before the
    // missing rate does.
    Advance(100);
    EXPECT_EQ(BoxAt(0).unlockCostDiamond(), 0) << "nothing to buy once the countdown is over";
}

TEST_F(PlayerMagicBoxSequenceDataTest, APushBeforeTheLoginReplyCountsAndOneWithAnUnknownBoxIsDroppedWhole) {
    // A server may push before its login reply: the boxes are kept.
    Connect();
    Push(Boxes({{5001, 10}}));
    ASSERT_FALSE(Seq::slotInfos().empty());
    EXPECT_EQ(BoxAt(0).unlockResidueSeconds(), 10);
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "PlayerMagicBoxSequenceData.HandleCmdMagicBoxSequenceInfo"), 0);

    SignIn();
    Push(Boxes({{5001, 10}, {5001, 20}}));
    // The unknown id stands in the middle, so a handler that filled slots as it read would already
    // have put 30 in the first one.
    Push(Boxes({{5001, 30}, {9999, 40}, {5001, 50}}));
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "9999"), 1);
    const auto& slots = Seq::slotInfos();
    ASSERT_EQ(slots.size(), 4u);
    EXPECT_EQ(BoxAt(0).unlockResidueSeconds(), 10) << "the row before the bad push stays";
    EXPECT_EQ(BoxAt(1).unlockResidueSeconds(), 20);
    EXPECT_FALSE(slots[2].boxInfo.has_value());
}

} // namespace
