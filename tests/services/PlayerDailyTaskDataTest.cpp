// The daily tasks against the loopback main server: the push stored with its clamps and flags, the
// countdowns on the UTC clock (90 s, unmoved by a daylight-saving change), the three requests, and the
// opening level.

#include "PlayerStateFixture.h"
#include "net/messages/PlayerStateMsgs.h"

namespace {

using player_state_test::PlayerStateFixture;
using Items = PlayerDailyTaskData::Items;
using Task = Msgs::DailyTaskItemData;

// Takes the opening time before the points and the rewards, while the message wants it last, so
// the arguments are reordered here. An id of 0 makes an empty slot, and openSeconds is the time
// until it opens.
std::shared_ptr<Task> MakeTask(int id, int progress, int amount, int openSeconds = 0, int integral = 10,
                               Items rewards = {}) {
    return std::make_shared<Task>(id, progress, amount, integral, rewards, openSeconds);
}

// Builds the push with a fixed box id of 5002. The points are those collected and the need is what
// the box costs, so Tasks(99, 100, ...) is one point short.
std::shared_ptr<Msgs::CmdDailyTaskData> Tasks(int points, int need, std::vector<std::shared_ptr<Task>> tasks,
                                              int fastFinished = 0, int resetSeconds = 3600) {
    return std::make_shared<Msgs::CmdDailyTaskData>(points, need, 5002, fastFinished, resetSeconds,
                                                    std::move(tasks));
}

// Daily tasks open at level 3; one fast finish a day.
class PlayerDailyTaskDataTest : public PlayerStateFixture {
protected:
    PlayerDailyTaskDataTest() {
        // The table is put in place in the constructor, before a test signs in. The row
        // 3,3,5,1,1800 gives the opening level 3 and, in the fourth column, the one fast finish a
        // day that the clamping test counts down from.
        SetFile("PlayerData/DailyTask/DailyTask.csv", "\"功能开放等级\",\"初始开放任务个数\",\"总任务个数\","
                                                      "\"每日快速完成任务最大次数\",\"任务刷新cd（秒）\"\n"
                                                      "3,3,5,1,1800\n");
    }
};

TEST_F(PlayerDailyTaskDataTest, APushReplacesTheTasksAndClampsTheFastFinishesLeft) {
    SignIn();
    Push(Tasks(40, 100, {MakeTask(11, 2, 5, 0, 20, {{100, 50}, {5001, 1}}), MakeTask(0, 0, 0, 90)}, 0, 7200));
    const auto& tasks = PlayerDailyTaskData::tasks();
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0].taskId, 11);
    EXPECT_EQ(tasks[0].currentProgress, 2);
    EXPECT_EQ(tasks[0].amountProgress, 5);
    EXPECT_EQ(tasks[0].rewardIntegral, 20);
    EXPECT_EQ(tasks[0].rewardItems, (Items{{100, 50}, {5001, 1}}));
    EXPECT_TRUE(tasks[1].isUnknownTask());
    EXPECT_EQ(PlayerDailyTaskData::currentIntegral(), 40);
    EXPECT_EQ(PlayerDailyTaskData::needIntegral(), 100);
    EXPECT_EQ(PlayerDailyTaskData::integralMagicBoxId(), 5002);
    EXPECT_EQ(PlayerDailyTaskData::resetFastFinishTaskCountResidueSeconds(), 7200);

    struct Case {
        int fastFinished;
        int left;
    };
    // What is left is the table's 1 minus the finished count, held between 0 and INT32_MAX. So 0
    // gives 1, 3 gives -2 and is raised to 0, and -2 gives 3. For INT32_MIN the difference does
    // not fit into an int, and the largest value is expected instead of a wrapped negative one.
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{3, 0}, Case{-2, 3}, Case{INT32_MIN, INT32_MAX}}) {
        Push(Tasks(0, 100, {}, c.fastFinished));
        EXPECT_EQ(PlayerDailyTaskData::fastFinishTaskResidueCount(), c.left) << c.fastFinished;
    }
    EXPECT_TRUE(PlayerDailyTaskData::tasks().empty()) << "a push without tasks empties the slots";
}

TEST_F(PlayerDailyTaskDataTest, CountdownsRunOnTheUtcClockInWholeSecondsAndStopAtZero) {
    SignIn();
    Push(Tasks(0, 100, {MakeTask(0, 0, 0, 90)}, 0, 100));
    // The slot is held by reference across the clock steps, so no push may come in between: a push
    // replaces the tasks.
    const auto& slot = PlayerDailyTaskData::tasks().at(0);
    EXPECT_EQ(slot.openResidueSeconds(), 90);
    // 90 - 0.4 leaves 89.6 seconds, which is cut to 89 and not rounded to 90.
    Advance(0.4);
    EXPECT_EQ(slot.openResidueSeconds(), 89) << "truncated";
    // Clocks go forward an hour: the local time moves, the countdown does not.
    clock->SetLocalOffset(platform::TimeSpan::FromHours(2));
    EXPECT_EQ(slot.openResidueSeconds(), 89);
    // 89.9 seconds have now passed. The slot has 0.1 left and reads 0, while the reset countdown
    // has 100 - 89.9 = 10.1 left and reads 10.
    Advance(89.5);
    EXPECT_EQ(slot.openResidueSeconds(), 0);
    EXPECT_EQ(PlayerDailyTaskData::resetFastFinishTaskCountResidueSeconds(), 10);
    Advance(1000);
    EXPECT_EQ(slot.openResidueSeconds(), 0) << "never below 0";
    EXPECT_EQ(PlayerDailyTaskData::resetFastFinishTaskCountResidueSeconds(), 0);

    // The overload with an argument starts the countdown afresh from the current time, even after
    // it has run out.
    PlayerDailyTaskData::resetFastFinishTaskCountResidueSeconds(30);
    EXPECT_EQ(PlayerDailyTaskData::resetFastFinishTaskCountResidueSeconds(), 30);
}

TEST_F(PlayerDailyTaskDataTest, SomethingToCollectIsTheBoxOrAFinishedTaskNeverAnEmptySlot) {
    SignIn();
    struct Case {
        const char* what;
        int points;
        std::vector<std::shared_ptr<Task>> tasks;
        bool unclaimed;
    };
    // In the first case 100 points meet the need of 100, so the box alone is enough. In the
    // second, the slot with progress 9 of 1 has id 0 and does not count, and 4 of 5 is unfinished.
    // In the third, 6 of 5 counts as finished, so progress may exceed the amount.
    const Case cases[] = {
        {"points equal the need", 100, {MakeTask(11, 0, 5)}, true},
        {"points short, slots empty or unfinished", 99, {MakeTask(0, 9, 1), MakeTask(11, 4, 5)}, false},
        {"points short, a task finished", 99, {MakeTask(11, 4, 5), MakeTask(12, 6, 5)}, true},
    };
    for (const Case& c : cases) {
        Push(Tasks(c.points, 100, c.tasks));
        EXPECT_EQ(PlayerDailyTaskData::hasUnclaimedReward(), c.unclaimed) << c.what;
    }
    // These look at the tasks left by the last case of the loop, 4 of 5 and 6 of 5, so that case
    // has to stay last.
    EXPECT_FALSE(PlayerDailyTaskData::tasks()[0].finish());
    EXPECT_TRUE(PlayerDailyTaskData::tasks()[1].finish());
    PlayerDailyTaskData::DailyTaskItem empty;
    empty.currentProgress = 9;
    EXPECT_FALSE(empty.finish()) << "a slot without a task is never finished";
}

TEST_F(PlayerDailyTaskDataTest, TheRequestsCarryTheTaskAndTheBoxWaitsForEnoughPoints) {
    SignIn();
    Push(Tasks(99, 100, {MakeTask(11, 0, 5), MakeTask(12, 5, 5)}));
    // Asked for first on purpose: with 99 of 100 points nothing may be sent. A request sent here
    // would have reached the server ahead of the two below, so their arrival makes the check for
    // its absence meaningful.
    PlayerDailyTaskData::FetchIetegralMagicBox();
    PlayerDailyTaskData::FastFinishTask(PlayerDailyTaskData::tasks()[0]);
    PlayerDailyTaskData::FetchTaskReward(PlayerDailyTaskData::tasks()[1]);
    const auto fast = server.WaitReceived(MsgNoNS::Game::ReqDailyTaskFastFinish, 1);
    ASSERT_TRUE(fast);
    EXPECT_EQ(std::static_pointer_cast<Msgs::ReqDailyTaskFastFinish>(
                  server.Received(MsgNoNS::Game::ReqDailyTaskFastFinish)[0])
                  ->taskId,
              11);
    ASSERT_TRUE(server.WaitReceived(MsgNoNS::Game::ReqDailyTaskFetchTaskReward, 1));
    EXPECT_EQ(std::static_pointer_cast<Msgs::ReqDailyTaskFetchTaskReward>(
                  server.Received(MsgNoNS::Game::ReqDailyTaskFetchTaskReward)[0])
                  ->taskId,
              12);
    EXPECT_EQ(ReceivedSettled(MsgNoNS::Game::ReqDailyTaskFetchTaskReward, 1), 1u);
    EXPECT_TRUE(server.Received(MsgNoNS::Game::ReqDailyTaskFetchIntegralMagicBox).empty())
        << "99 of 100 points";

    // One point more meets the need and the same call now sends its request. The push carries no
    // tasks, which the last check relies on.
    Push(Tasks(100, 100, {}));
    PlayerDailyTaskData::FetchIetegralMagicBox();
    EXPECT_EQ(ReceivedSettled(MsgNoNS::Game::ReqDailyTaskFetchIntegralMagicBox, 1), 1u);
    EXPECT_EQ(PlayerDailyTaskData::tasks().size(), 0u) << "requests change nothing here";
}

// Opening depends on the player's level, while storing a push does not. The test goes from no
// player, through a level too low, to the level in the table.
TEST_F(PlayerDailyTaskDataTest, TasksOpenAtTheTableLevelAndPushesBeforeTheLoginReplyAreKept) {
    EXPECT_FALSE(PlayerDailyTaskData::isOpen()) << "no player yet";
    // A server may push before its login reply: the tasks are kept, though closed until a player is in.
    Connect();
    Push(Tasks(100, 100, {MakeTask(11, 0, 5)}));
    ASSERT_EQ(PlayerDailyTaskData::tasks().size(), 1u);
    EXPECT_EQ(PlayerDailyTaskData::tasks()[0].taskId, 11);
    EXPECT_TRUE(PlayerDailyTaskData::hasUnclaimedReward());
    EXPECT_FALSE(PlayerDailyTaskData::isOpen());
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "PlayerDailyTaskData.HandleCmdDailyTaskData"), 0);

    // Logs in at level 2, one below the table's 3, so having a player is not enough.
    SignIn(2);
    EXPECT_FALSE(PlayerDailyTaskData::isOpen());
    // Works on a copy of the profile and sends it back through the server. The tasks must open
    // when the synced level reaches 3, without a new login.
    PlayerData profile = *MyPlayer::instance()->playerData();
    profile.mLevel = 3;
    Push(std::make_shared<Msgs::CmdSyncBaseAttrib>(profile));
    EXPECT_TRUE(PlayerDailyTaskData::isOpen());

    // A task entry the codec could not fill leaves the slots as they were.
    Push(Tasks(10, 100, {MakeTask(11, 0, 5)}));
    // Called directly, since the entry that could not be filled is a null pointer in the list. The
    // push is taken whole or not at all: the points stay at 10 and do not become 50, and the valid
    // task 12 ahead of the null is dropped with it.
    PlayerDailyTaskData::HandleCmdDailyTaskData(Tasks(50, 100, {MakeTask(12, 0, 5), nullptr}));
    ASSERT_EQ(PlayerDailyTaskData::tasks().size(), 1u);
    EXPECT_EQ(PlayerDailyTaskData::tasks()[0].taskId, 11);
    EXPECT_EQ(PlayerDailyTaskData::currentIntegral(), 10);
}

} // namespace
