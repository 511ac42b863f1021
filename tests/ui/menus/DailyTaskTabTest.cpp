// The daily-task tab: closed below its level (grey caption, the level badge, no dot) and lit when the
// level is reached until the tab is shown; the slots' looks (countdown, progress, collect, fast finish
// with its question and its refusal); a reward collected once however often it is tapped, flying its
// points and currency; the points box asked for once; the bar's sums (0/0 divides nothing) and icon
// counts; and reward cells of a fragment without quality or of another category.

#include "engine/GameObject.h"
#include "net/messages/MsgNo.h"
#include "net/messages/PlayerStateMsgs.h"
#include "services/MyPlayer.h"
#include "services/PlayerDailyTaskData.h"
#include "ui/menus/AccountScreen.h"
#include "ui/menus/UICurrencyCounter.h"
#include "ui/menus/UIMainDailyTask.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using Task = Msgs::DailyTaskItemData;
using Items = std::vector<std::pair<std::int32_t, std::int32_t>>;

constexpr const char* kSlot1 = "UIMain/任务界面/任务/任务槽1";
constexpr const char* kSlot2 = "UIMain/任务界面/任务/任务槽2";
constexpr const char* kSlot3 = "UIMain/任务界面/任务/任务槽3";
constexpr const char* kBox = "UIMain/任务界面/任务积分宝箱";

// Each test has its own account, with its server-side player, clock and screen, so requests
// counted in one test do not include those of another.
class DailyTaskTabTest : public testing::Test {
protected:
    // The tasks go to the server's player before Start, so they are there when the client signs
    // in. The defaults give a points box at 10 of 30 with no fast finish used. An ASSERT that
    // fails in here leaves only Open, not the test that called it.
    void Open(std::vector<Task> tasks, int fastFinished = 0, int current = 10, int need = 30) {
        testpeers::MainServerPlayer::DailyTasks state;
        state.tasks = std::move(tasks);
        state.fastFinishTaskCount = fastFinished;
        state.currentIntegral = current;
        state.needIntegral = need;
        account.player.SetDailyTasks(state);
        ASSERT_TRUE(account.Start());
        ASSERT_TRUE(screen.Tap("UIMain/菜单/任务"));
        screen.Step(10);
    }

    AccountScreen account;
    // Bound to a member of `account`, so it has to stay declared after it.
    MenuScreen& screen = account.screen;
};

TEST_F(DailyTaskTabTest, SlotsShowTheirCountdownProgressAndCollectLooks) {
    // A Task reads as id, progress, need, points, reward items and seconds of countdown. The first
    // has no id and 90 s to wait, so its slot shows 00:01:30; the second stands at 2 of 3; the
    // third at 1 of 1, which is complete and can be collected.
    Open({Task(0, 0, 0, 0, Items{}, 90), Task(1001, 2, 3, 10, Items{{1, 50}, {3001, 2}}, 0),
          Task(1002, 1, 1, 5, Items{{2, 3}}, 0)});
    EXPECT_THAT(screen.Texts(std::string(kSlot1) + "/CD界面/CD时间"), testing::ElementsAre("00:01:30"));
    EXPECT_FALSE(screen.IsShown(std::string(kSlot1) + "/有任务界面"));
    EXPECT_THAT(screen.Texts(std::string(kSlot2) + "/有任务界面/任务名字"), testing::ElementsAre("匹配达人"));
    EXPECT_THAT(screen.Texts(std::string(kSlot2) + "/有任务界面/任务条件"),
                testing::ElementsAre("进行3场匹配战斗"));
    EXPECT_THAT(screen.Texts(std::string(kSlot2) + "/有任务界面/任务进度"), testing::ElementsAre("2/3"));
    EXPECT_THAT(screen.Texts(std::string(kSlot2) + "/有任务界面/奖励"),
                testing::ElementsAre("×50", "×2", "×10"))
        << "the items, then the points last";
    EXPECT_FALSE(screen.IsShown(std::string(kSlot2) + "/有任务界面/领取奖励"));
    EXPECT_TRUE(screen.IsShown(std::string(kSlot3) + "/有任务界面/领取奖励"));
    EXPECT_FALSE(screen.IsShown(std::string(kSlot3) + "/有任务界面/任务进度条")) << "complete: no bar";
    EXPECT_FALSE(screen.IsShown("UIMain/任务界面/任务/任务槽4/有任务界面")) << "no fourth task";
    EXPECT_FALSE(screen.IsShown("UIMain/任务界面/任务/任务槽4/CD界面"));

    // 90 s less 31 s leaves 59 s, so the minutes have to fall to 00 as well as the seconds. The
    // clock is moved by hand; the two frames after it only let the slot redraw.
    account.clock->Advance(platform::TimeSpan::FromSeconds(31));
    screen.Step(2);
    EXPECT_THAT(screen.Texts(std::string(kSlot1) + "/CD界面/CD时间"), testing::ElementsAre("00:00:59"));
    EXPECT_THAT(screen.Texts(kBox + std::string("/宝箱当前进度")), testing::ElementsAre("10"));
    EXPECT_THAT(screen.Texts(kBox + std::string("/宝箱最大进度")), testing::ElementsAre("30"));
    EXPECT_TRUE(screen.IsShown(kBox + std::string("/不可以领取宝箱")));
}

TEST_F(DailyTaskTabTest, ARewardIsAskedForOnceAndFliesItsPointsAndCurrency) {
    // The task is complete at 1 of 1 and is worth 5 points and 50 of item 1, the game currency, so
    // a single tap has to start both effects.
    Open({Task(1002, 1, 1, 5, Items{{1, 50}}, 0)});
    const std::string fetch = std::string(kSlot1) + "/有任务界面/领取奖励";
    ASSERT_TRUE(screen.Tap(fetch));
    // The result is left unchecked because the button may already be gone by the second tap. What
    // matters is the count of requests below, which must be 1 whether or not this tap hit
    // something.
    screen.Tap(fetch);
    const auto box = UIMainDailyTask::instance()->任务积分宝箱;
    ASSERT_TRUE(screen.WaitUntil([&] { return box->获取任务积分->正在进行中; })) << "the points fly";
    EXPECT_EQ(screen.GetServer().Received(MsgNoNS::Game::ReqDailyTaskFetchTaskReward).size(), 1u);
    EXPECT_EQ(box->获取任务积分->图标些.size(), 8u) << "5 points fly at least 8 icons";
    EXPECT_TRUE(UIGameCurrency::instance()->获取游戏币->正在进行中) << "the currency flies too";
    EXPECT_EQ(MyPlayer::instance()->gameCurrency(), 550);
    // The bar is read only after the flight has ended, when the 5 points have joined the 10 it
    // started with.
    screen.WaitUntil([&] { return !box->获取任务积分->正在进行中; });
    screen.Step(2);
    EXPECT_THAT(screen.Texts(kBox + std::string("/宝箱当前进度")), testing::ElementsAre("15"));
    EXPECT_TRUE(screen.IsShown(std::string(kSlot1) + "/CD界面")) << "the slot waits for its next task";
    EXPECT_EQ(account.player.GetDailyTasks().currentIntegral, 15);
}

TEST_F(DailyTaskTabTest, ThePointsBoxIsAskedForOnceUntilTheServerAnswers) {
    // The points are at their need, 30 of 30, while the task is still at 0 of 3, so the box is the
    // one thing to collect.
    Open({Task(1001, 0, 3, 10, Items{}, 0)}, 0, 30, 30);
    EXPECT_TRUE(screen.IsShown(kBox + std::string("/可以领取宝箱")));
    ASSERT_TRUE(screen.Tap(kBox + std::string("/宝箱")));
    screen.Tap(kBox + std::string("/宝箱"));
    // Zero points in the client's data mean that the server's answer has arrived; counting
    // requests before that could miss a second one still on its way.
    ASSERT_TRUE(screen.WaitUntil([] { return PlayerDailyTaskData::currentIntegral() == 0; }));
    screen.Step(2);
    EXPECT_EQ(screen.GetServer().Received(MsgNoNS::Game::ReqDailyTaskFetchIntegralMagicBox).size(), 1u);
    EXPECT_TRUE(screen.IsShown(kBox + std::string("/不可以领取宝箱")));
}

TEST_F(DailyTaskTabTest, AFastFinishAsksFirstAndWithNoneLeftIsRefusedWithItsReason) {
    // A task at 0 of 3 with no fast finish used: the slot offers the fast finish, and the test
    // answers its question first with No and then with Yes.
    Open({Task(1001, 0, 3, 10, Items{}, 0)});
    const std::string fast = std::string(kSlot1) + "/有任务界面/可以快速完成";
    ASSERT_TRUE(screen.Tap(fast));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown("UIMessageBox/消息框/面板/否"); }));
    EXPECT_THAT(screen.Texts("UIMessageBox/消息框/面板/标题"), testing::ElementsAre("快速完成"));
    ASSERT_TRUE(screen.Tap("UIMessageBox/消息框/面板/否"));
    // Gives a request sent by mistake time to reach the server before the list is found empty.
    screen.Step(30);
    EXPECT_TRUE(screen.GetServer().Received(MsgNoNS::Game::ReqDailyTaskFastFinish).empty())
        << "No sends nothing";

    ASSERT_TRUE(screen.Tap(fast));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown("UIMessageBox/消息框/面板/是"); }));
    ASSERT_TRUE(screen.Tap("UIMessageBox/消息框/面板/是"));
    screen.Tap("UIMessageBox/消息框/面板/是");
    // One fast finish used leaves 1, and the task, now complete, shows its collect button without
    // having been played.
    ASSERT_TRUE(screen.WaitUntil([] { return PlayerDailyTaskData::fastFinishTaskResidueCount() == 1; }));
    screen.Step(2);
    EXPECT_EQ(screen.GetServer().Received(MsgNoNS::Game::ReqDailyTaskFastFinish).size(), 1u)
        << "the closing box takes no second Yes";
    EXPECT_TRUE(screen.IsShown(std::string(kSlot1) + "/有任务界面/领取奖励"));

    // The fourth value, 2, is the number of fast finishes used; it takes the remainder from 1 to
    // 0. A new unfinished task comes with it, since a slot with a reward to collect would not show
    // the refused look.
    ASSERT_TRUE(screen.GetServer().Push(std::make_shared<Msgs::CmdDailyTaskData>(
        0, 30, 5001, 2, 3600,
        std::vector<std::shared_ptr<Task>>{std::make_shared<Task>(1003, 0, 2, 5, Items{}, 0)})));
    ASSERT_TRUE(screen.WaitUntil([] { return PlayerDailyTaskData::fastFinishTaskResidueCount() == 0; }));
    screen.Step(2);
    EXPECT_TRUE(screen.IsShown(std::string(kSlot1) + "/有任务界面/不可以快速完成"));
    // The refused look still takes taps, and answers with a tip instead of the question.
    ASSERT_TRUE(screen.Tap(std::string(kSlot1) + "/有任务界面/不可以快速完成"));
    EXPECT_THAT(screen.Texts("UIMessageTip"), testing::Contains("每天只能快速完成一次任务，0点刷新"));
}

TEST_F(DailyTaskTabTest, BelowItsLevelTheTabIsClosedAndReachingItLightsTheDotUntilShown) {
    account.player.SetDailyTasks({});
    // Level 2 is one short of the level 3 named on the badge, so the tab starts closed.
    ASSERT_TRUE(account.Start(2));
    EXPECT_THAT(screen.Texts("UIMain/菜单/任务/解锁等级Obj"), testing::ElementsAre("3", "级"));
    EXPECT_FALSE(screen.IsShown("UIMain/菜单/任务/红点"));
    // White has a red part of 1, so anything below 0.9 tells the grey caption from the normal one
    // without fixing its exact shade.
    EXPECT_LT(screen.Find("UIMain/菜单/任务/任务Text")->runs.front().color.r, 0.9f) << "grey";

    account.player.SetLevel(3);
    // The first of the state messages brings the new level to the client. The tab opens through
    // the push alone, with no new sign-in and no reload of the scene.
    ASSERT_TRUE(screen.GetServer().Push(account.player.StateMessages().front()));
    ASSERT_TRUE(screen.WaitUntil([] { return PlayerDailyTaskData::isOpen(); }));
    screen.Step(2);
    EXPECT_TRUE(screen.IsShown("UIMain/菜单/任务/红点")) << "opened while the tab existed";
    EXPECT_FALSE(screen.IsShown("UIMain/菜单/任务/解锁等级Obj"));
    // The task list is empty, so once the tab has been shown no reward is left that could keep the
    // dot lit.
    ASSERT_TRUE(screen.Tap("UIMain/菜单/任务"));
    screen.Step(2);
    EXPECT_FALSE(screen.IsShown("UIMain/菜单/任务/红点")) << "shown: nothing to collect";
}

// Both are static functions of their numbers and need no screen. Progress is held between 0 and 1:
// 45 of 30 would be 1.5 and gives 1, -3 of 30 would be -0.1 and gives 0. IconCount is the points
// themselves held between 8 and 20, so 5 gives 8, 12 stays 12 and 50 gives 20.
TEST(DailyTaskPointsTest, TheBarDividesNothingForANeedOfZeroAndIconsStayWithinTheirRange) {
    EXPECT_FLOAT_EQ(UIMainDailyTaskMagicBox::Progress(0, 0), 1.0f) << "0/0 is full, not NaN";
    EXPECT_FLOAT_EQ(UIMainDailyTaskMagicBox::Progress(15, 30), 0.5f);
    EXPECT_FLOAT_EQ(UIMainDailyTaskMagicBox::Progress(45, 30), 1.0f);
    EXPECT_FLOAT_EQ(UIMainDailyTaskMagicBox::Progress(-3, 30), 0.0f);
    const std::pair<int, int> icons[] = {{5, 8}, {8, 8}, {12, 12}, {20, 20}, {50, 20}};
    for (const auto& [integral, count] : icons) {
        EXPECT_EQ(UIMainDailyTaskMagicBox::IconCount(integral), count) << integral;
    }
}

// The cell is put together by hand, with its image, count text and four fragment pictures, so that
// a wrong item can be tried without a server or a scene. The log is captured because each odd case
// must leave one warning.
TEST(DailyTaskRewardTest, AFragmentWithoutQualityHasNoIconAndAnotherCategoryOnlyItsCount) {
    engine::TestHost host;
    LogCapture log;
    const auto object = engine::GameObject::Create("奖励");
    auto cell = object->AddComponent<UIMainDailyTaskReward>();
    cell->图标 = object->AddComponent<engine::ui::Image>();
    cell->数量 = engine::GameObject::Create("数量", object)->AddComponent<engine::ui::Text>();
    cell->碎片图标 = {"蓝", "绿", "紫", "橙"};

    // Pictures are picked by quality less one: green is entry 1, so this fragment has quality 2.
    // This call also leaves a known picture in the cell for the hero case below.
    cell->SetData(3002, 4); // a green fragment
    EXPECT_EQ(cell->图标->GetSprite(), "绿");
    EXPECT_EQ(UIMainDailyTaskReward::FragmentIcon(cell->碎片图标, 0), "") << "quality 0 would be entry -1";
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "品质 0"), 1);

    // Heroes have no picture in this cell. It keeps the green one from the call before, while the
    // count still changes from 4 to 1 and the category is logged.
    cell->SetData(1001, 1); // a hero
    EXPECT_EQ(cell->图标->GetSprite(), "绿") << "unchanged";
    EXPECT_EQ(cell->数量->GetText(), "×1");
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "未知物品类型 英雄"), 1);
}

} // namespace
