// The scene "Main": the game tab first, each tab showing only its page, the select mark placed without a
// slide at start and sliding afterwards, the daily-task tab refused with its toast before the tasks open,
// and the game tab's enter-game buttons with their confirmations, debounce and watchdog.

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "net/messages/MsgNo.h"
#include "net/messages/PlayerStateMsgs.h"
#include "services/MyPlayer.h"
#include "ui/menus/MenuTestSupport.h"
#include "ui/menus/UIDiamondExchangeGameCurrency.h"
#include "ui/menus/UIHeroUpgrade.h"
#include "ui/menus/UIMainEnterGame.h"
#include "ui/menus/UIMainMenuTab.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>

namespace {

// The button is looked up under "UIMain/菜单/" and the page directly under "UIMain/".
struct TabCase {
    const char* button;
    const char* page;
};

// The game tab stands last because the scene opens on it: this way every tap in the loop really
// changes the tab. The task tab is left out, as it is refused and has its own test.
constexpr std::array<TabCase, 5> kTabs{{
    {"英雄", "英雄界面"},
    {"武器", "武器界面"},
    {"商店", "商店界面"},
    {"玩家", "玩家界面"},
    {"游戏", "游戏界面"},
}};
// Holds the task page too, although no entry above leads to it, so that ShownPage would notice it
// being open by mistake.
constexpr std::array<const char*, 6> kPages{"游戏界面", "英雄界面", "武器界面",
                                            "商店界面", "任务界面", "玩家界面"};

class MainMenuTest : public testing::Test {
protected:
    // Signing in comes first: "Main" is loaded directly here, without the login screen that would
    // otherwise have done it.
    void SetUp() override {
        ASSERT_TRUE(screen.SignIn("玩家一"));
        ASSERT_TRUE(screen.Load("Main"));
        screen.Step(2);
    }
    // The hooks outlive the test, and the replacements capture its local counters by reference;
    // left in place, they would refer to variables that are gone.
    void TearDown() override { UIMainEnterGame::hooks() = saved; }

    // The mark and the tabs are both children of "菜单", and the tests compare their anchored
    // heights directly.
    float MarkY() {
        return engine::GameObject::Find("UIMain/菜单/选中标记")
            ->GetComponent<engine::ui::RectTransform>()
            ->GetAnchoredPosition()
            .y;
    }
    float TabY(const std::string& name) {
        return engine::GameObject::Find("UIMain/菜单/" + name)
            ->GetComponent<engine::ui::RectTransform>()
            ->GetAnchoredPosition()
            .y;
    }
    // Joins the names of all visible pages with "+", so one comparison checks both that the right
    // page is shown and that the others are hidden. Two open pages would give "英雄界面+武器界面", none
    // gives an empty string.
    std::string ShownPage() {
        std::string shown;
        for (const char* page : kPages) {
            if (screen.IsShown(std::string("UIMain/") + page)) {
                shown += shown.empty() ? page : std::string("+") + page;
            }
        }
        return shown;
    }

    MenuScreen screen;
    // Copied while the fixture is being built, before a test body can replace a hook.
    UIMainEnterGame::Hooks saved = UIMainEnterGame::hooks();
};

TEST_F(MainMenuTest, TheGameTabIsFirstWithTheMarkInPlaceAndEachTabShowsOnlyItsPage) {
    EXPECT_EQ(ShownPage(), "游戏界面");
    EXPECT_FLOAT_EQ(MarkY(), TabY("游戏")) << "the first switch does not slide";
    for (const TabCase& tab : kTabs) {
        ASSERT_TRUE(screen.Tap(std::string("UIMain/菜单/") + tab.button)) << tab.button;
        // Half a second, by which time the slide has to have ended exactly at the tab.
        screen.Step(30);
        EXPECT_EQ(ShownPage(), tab.page) << tab.button;
        EXPECT_FLOAT_EQ(MarkY(), TabY(tab.button)) << tab.button;
    }
}

TEST_F(MainMenuTest, TheMarkSlidesAndTurnsFromWhereItIsTowardsASecondTab) {
    ASSERT_TRUE(screen.Tap("UIMain/菜单/玩家"));
    // Read straight after the tap, without further steps, to catch the mark on its way down from
    // the game tab to the player tab.
    const float between = MarkY();
    EXPECT_LT(between, TabY("游戏"));
    EXPECT_GT(between, TabY("玩家")) << "still sliding after two frames";
    // The second tap comes in the middle of the slide; the mark has to end at the new tab and must
    // not be pulled back to the old target.
    ASSERT_TRUE(screen.Tap("UIMain/菜单/英雄"));
    screen.Step(30);
    EXPECT_FLOAT_EQ(MarkY(), TabY("英雄"));
}

TEST_F(MainMenuTest, TheDailyTaskTabBeforeItOpensShowsTheToastAndChangesNothing) {
    // Leaves the opening tab first, so that "changes nothing" is told apart from a fall back to
    // the game tab.
    ASSERT_TRUE(screen.Tap("UIMain/菜单/武器"));
    screen.Step(30);
    ASSERT_TRUE(screen.Tap("UIMain/菜单/任务"));
    screen.Step(2);
    EXPECT_EQ(ShownPage(), "武器界面");
    EXPECT_FLOAT_EQ(MarkY(), TabY("武器"));
    const auto toast = screen.Texts("UIMessageTip");
    ASSERT_FALSE(toast.empty());
    // Just the ending is compared, as the level in front of it is not fixed by this test.
    EXPECT_THAT(toast.front(), testing::EndsWith("级开放任务"));
}

TEST_F(MainMenuTest, TheOfflineButtonStartsOnceWithinTenSecondsWithItsBusyTip) {
    int starts = 0;
    // Takes the place of the real start, so the press is counted and no game is entered.
    UIMainEnterGame::hooks().offlineGame = [&] {
        ++starts;
    };
    ASSERT_TRUE(screen.Tap("UIMain/游戏界面/离线游戏"));
    screen.Step(2);
    EXPECT_EQ(starts, 1);
    EXPECT_THAT(screen.Texts("UIProcessTip"), testing::Contains(testing::HasSubstr("正在进入游戏")));
    screen.Step(180);
    // The tap itself still has to land on the button; it is the start that must not happen again.
    ASSERT_TRUE(screen.Tap("UIMain/游戏界面/离线游戏"));
    screen.Step(2);
    EXPECT_EQ(starts, 1) << "a press 3 s later does nothing";
}

TEST_F(MainMenuTest, AnOnlinePressTheServerNeverAnswersEndsInTheWatchdogBox) {
    // Atomic because the server's handler may run on another thread than the wait that reads it.
    std::atomic<int> asked = 0;
    screen.GetServer().On(MsgNoNS::Game::ReqGVGEnter, [&](const auto&) {
        ++asked;
        // The request arrives but gets no reply, which leaves the watchdog as the one way out of
        // the wait.
        return ScreenHost::Peer::Silence();
    });
    ASSERT_TRUE(screen.Tap("UIMain/游戏界面/在线游戏"));
    EXPECT_FALSE(screen.IsShown("UIMessageBox/消息框")) << "cards below the maximum: no confirmation";
    ASSERT_TRUE(screen.WaitUntil([&] { return asked.load() == 1; }));
    // Has a limit of its own, 700, since the box appears only once the watchdog has run its full
    // time.
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown("UIMessageBox/消息框"); }, 700));
    EXPECT_THAT(screen.Texts("UIMessageBox/消息框/面板/消息"),
                testing::ElementsAre("进入在线游戏失败，请再次进入。"));
    // The busy tip has to go when the box comes, or it would stay up for an entry that has failed.
    EXPECT_FALSE(screen.IsShown("UIProcessTip/界面"));
}

TEST_F(MainMenuTest, TheTutorialButtonAsksFirstAndNoLeavesItsClockAlone) {
    int starts = 0;
    UIMainEnterGame::hooks().guideCombat = [&] {
        ++starts;
    };
    ASSERT_TRUE(screen.Tap("UIMain/游戏界面/新手引导"));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown("UIMessageBox/消息框/面板/否"); }));
    EXPECT_THAT(screen.Texts("UIMessageBox/消息框/面板/消息"), testing::ElementsAre("是否进入新手引导？"));
    ASSERT_TRUE(screen.Tap("UIMessageBox/消息框/面板/否"));
    screen.Step(30);
    const auto button =
        engine::GameObject::Find("UIMain/游戏界面/新手引导")->GetComponent<UIMainGuideCombat>();
    // Still at its value from far in the past, so the refused question did not count as a press.
    // Had it been stamped, the tap that follows at once would fall into the debounce and bring no
    // box.
    EXPECT_LT(button->mClickTime, -1000.0f);
    EXPECT_EQ(starts, 0);
    ASSERT_TRUE(screen.Tap("UIMain/游戏界面/新手引导"));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown("UIMessageBox/消息框/面板/是"); }));
    ASSERT_TRUE(screen.Tap("UIMessageBox/消息框/面板/是"));
    screen.Step(3);
    EXPECT_EQ(starts, 1);
}

TEST_F(MainMenuTest, AnOnlinePressWithFullPasswordCardsAsksFirst) {
    // Exactly the maximum is already enough to bring up the question. The unanswered press above
    // runs below it and sees none.
    MyPlayer::instance()->passwordCard(MyPlayer::instance()->maxPasswordCard());
    int starts = 0;
    UIMainEnterGame::hooks().onlineGame = [&] {
        ++starts;
    };
    ASSERT_TRUE(screen.Tap("UIMain/游戏界面/在线游戏"));
    ASSERT_TRUE(screen.WaitUntil([&] { return screen.IsShown("UIMessageBox/消息框/面板/是"); }));
    EXPECT_THAT(screen.Texts("UIMessageBox/消息框/面板/标题"), testing::ElementsAre("无法获得密码卡"));
    ASSERT_TRUE(screen.Tap("UIMessageBox/消息框/面板/是"));
    screen.Step(3);
    EXPECT_EQ(starts, 1);
}

} // namespace

namespace {

// Adds nothing to the fixture; the name gives these tests a suite of their own with the same
// signed-in "Main".
class DiamondExchangeTest : public MainMenuTest {};

TEST_F(DiamondExchangeTest, TheOfferPricesTheShortageAndItsOkSendsOnceHoweverOftenTapped) {
    MyPlayer::instance()->diamond(10);
    // The shortage of 250 comes to 2.5 diamonds, that is 100 of the currency for each, and a half
    // goes to the even neighbour. The player's 10 diamonds cover the price.
    UIDiamondExchangeGameCurrency::Show(250, nullptr, nullptr);
    screen.Step(10);
    ASSERT_TRUE(screen.IsShown("UIDiamondExchangeGameCurrency/界面"));
    const auto texts = screen.Texts("UIDiamondExchangeGameCurrency/界面/面板/消息");
    ASSERT_FALSE(texts.empty());
    EXPECT_THAT(texts.front(), testing::HasSubstr("2钻石")) << "2.5 rounds to the even 2";
    EXPECT_THAT(texts.front(), testing::HasSubstr("250游戏币"));
    ASSERT_TRUE(screen.Tap("UIDiamondExchangeGameCurrency/界面/面板/确定"));
    screen.Tap("UIDiamondExchangeGameCurrency/界面/面板/确定"); // during the fade-out
    ASSERT_TRUE(screen.GetServer().WaitReceived(MsgNoNS::Game::ReqDiamondExchangeGameCurrency, 1));
    // Lets the fade-out end and gives a second request time to arrive before the requests are
    // counted.
    screen.Step(30);
    EXPECT_FALSE(screen.IsShown("UIDiamondExchangeGameCurrency/界面"));
    const auto sent = screen.GetServer().Received(MsgNoNS::Game::ReqDiamondExchangeGameCurrency);
    ASSERT_EQ(sent.size(), 1u);
    // The request names the currency wanted, 250, and not the price of 2 diamonds.
    EXPECT_EQ(std::dynamic_pointer_cast<Msgs::ReqDiamondExchangeGameCurrency>(sent[0])->gameCurrency, 250);
}

TEST_F(DiamondExchangeTest, TooFewDiamondsOpenTheShortageWhoseOkOpensTheStore) {
    // One diamond does not cover the price for 5000, so OK leads to the shortage window and not to
    // a request.
    MyPlayer::instance()->diamond(1);
    int ok = 0;
    UIDiamondExchangeGameCurrency::Show(
        5000, [&] { ++ok; }, nullptr);
    screen.Step(10);
    ASSERT_TRUE(screen.Tap("UIDiamondExchangeGameCurrency/界面/面板/确定"));
    screen.Step(30);
    EXPECT_EQ(ok, 1) << "the offer's callback runs in both cases";
    EXPECT_FALSE(screen.IsShown("UIDiamondExchangeGameCurrency/界面"));
    ASSERT_TRUE(screen.IsShown("UINoEnoughDiamond/界面"));
    EXPECT_THAT(screen.Texts("UINoEnoughDiamond/界面/面板/消息").front(), testing::HasSubstr("花完了"));
    ASSERT_TRUE(screen.Tap("UINoEnoughDiamond/界面/面板/确定"));
    screen.Step(30);
    EXPECT_FALSE(screen.IsShown("UINoEnoughDiamond/界面"));
    // The scene opened on the game tab, so the store page can only have come from the OK of the
    // shortage window.
    EXPECT_TRUE(screen.IsShown("UIMain/商店界面"));
    EXPECT_TRUE(screen.GetServer().Received(MsgNoNS::Game::ReqDiamondExchangeGameCurrency).empty());
}

TEST_F(DiamondExchangeTest, AShortageNoRowCoversMakesNoOffer) {
    // Beyond what the price rows reach, so there is no price to show and the window has to stay
    // closed.
    UIDiamondExchangeGameCurrency::Show(1000000, nullptr, nullptr);
    screen.Step(10);
    EXPECT_FALSE(screen.IsShown("UIDiamondExchangeGameCurrency/界面"));
}

} // namespace

namespace {

class HeroUpgradeTest : public MainMenuTest {};

TEST_F(HeroUpgradeTest, ShowsTheNewLevelAndOnlyTheStatisticsThatChanged) {
    // Hero 1002 going from level 1 to level 2; the statistics of the two levels are compared to
    // choose the rows.
    UIHeroUpgrade::Show(1002, 1, 2);
    screen.Step(10);
    ASSERT_TRUE(screen.IsShown("UIHeroUpgrade/界面"));
    EXPECT_THAT(screen.Texts("UIHeroUpgrade/界面/面板/等级"), testing::ElementsAre("2级"));
    EXPECT_THAT(screen.Texts("UIHeroUpgrade/界面/面板/名字"), testing::ElementsAre("杀手X"))
        << "the display name";
    const auto rows = screen.Texts("UIHeroUpgrade/界面/面板/属性");
    EXPECT_THAT(rows, testing::Contains("最大生命"));
    EXPECT_THAT(rows, testing::Not(testing::Contains("受创体积"))) << "unchanged statistics are hidden";
    ASSERT_TRUE(screen.Tap("UIHeroUpgrade/界面/面板/关闭"));
    screen.Step(30);
    EXPECT_FALSE(screen.IsShown("UIHeroUpgrade/界面"));
}

TEST_F(HeroUpgradeTest, ALevelTheTableDoesNotHoldShowsNoStatistics) {
    // Fills the statistic rows first and leaves the window open. The second call then has to clear
    // them; on a fresh window an empty list would not show whether old rows are removed.
    UIHeroUpgrade::Show(1002, 1, 2);
    screen.Step(10);
    UIHeroUpgrade::Show(1002, 2, 99);
    screen.Step(10);
    ASSERT_TRUE(screen.IsShown("UIHeroUpgrade/界面"));
    // The level is taken from the call and shown even though the table has no entry for it; just
    // the statistics depend on the table.
    EXPECT_THAT(screen.Texts("UIHeroUpgrade/界面/面板/等级"), testing::ElementsAre("99级"));
    EXPECT_TRUE(screen.Texts("UIHeroUpgrade/界面/面板/属性").empty());
}

} // namespace
