// The team match's clocks and rule over a running offline match with a short match time, headless on
// the manual clock: the "mm:ss" clock following the simulation's time left and hiding behind covering
// panels, the final countdown from 10 to 0 popping in, and the rule shown only during the first opening
// of the hero picker; the kill ranking's rows following the game mode's ranking, and its collapse kept
// in the local setting.

#include "app/AppTestSupport.h"
#include "app/MatchRules.h"
#include "client/CombatWindows.h"
#include "client/HeroTemplates.h"
#include "client/HeroWidgets.h"
#include "client/MatchScenes.h"
#include "client/MyGVG.h"
#include "client/MyGamePlayer.h"
#include "client/PerformCombat.h"
#include "client/PerformCombatPlayer.h"
#include "client/PerformHero.h"
#include "combat/match/GVG.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/PlayerRTData.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "foundation/CSRef.h"
#include "foundation/GameSettings.h"
#include "net/lockstep/LockstepHandlers.h"
#include "net/lockstep/MyGameMode.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "support/ScreenHost.h"
#include "tests/ui/combat/OfflineMatchScreen.h"
#include "ui/combat/CombatScreen.h"
#include "ui/combat/UIChangeHero.h"
#include "ui/combat/UICombat.h"
#include "ui/combat/UICombatMenu.h"
#include "ui/combat/UIContinuousKillTip.h"
#include "ui/combat/UIGVGKillCount.h"
#include "ui/combat/UIGVGRemainTime.h"
#include "ui/combat/UIGVGWinCondition.h"
#include "ui/combat/UIKillCountRank.h"
#include "ui/common/CommonWindows.h"
#include "ui/common/UILoading.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Checks the pure number-to-text helpers first, then the live windows that use them, so a wrong
// clock text can be told from a window that fails to refresh. The live tests share a fixture that
// enters an offline match of a chosen length and then steps frames by hand; each one switches the
// hero picker's panel off itself, without choosing a hero. Expected values are read from the
// simulation or the game mode after a step and compared with the widgets' text, colour and active
// state. Rare events are not waited for: the streak test fires the game mode's event directly, and
// the ranking test forces its own redraws.
TEST(MatchClockTextTest, WholeSecondsAreTheCeilingAndTheClockHasTwoDigitsEach) {
    // Rounding up means a started second still counts: 125.3 gives 126, shown as 02:06, and 59.01
    // gives 60, which must carry into the minutes as 01:00. Exact values such as 10.0 stay as they
    // are, so 00:00 appears only when no time is left.
    struct Case {
        double left;
        int seconds;
        const char* text;
    };
    for (const Case& c : {Case{125.3, 126, "02:06"}, Case{0.0, 0, "00:00"}, Case{9.2, 10, "00:10"},
                          Case{10.0, 10, "00:10"}, Case{600.0, 600, "10:00"}, Case{59.01, 60, "01:00"}}) {
        const int seconds = UIGVGRemainTime::WholeSeconds(Fix64(c.left));
        EXPECT_EQ(seconds, c.seconds) << c.left;
        EXPECT_EQ(UIGVGRemainTime::ClockText(seconds), c.text) << c.left;
    }
    EXPECT_EQ(UIGVGKillCount::CountText(7), "07");
    EXPECT_EQ(UIGVGKillCount::CountText(12), "12");
    // Two digits are a minimum width, not a limit: a count of 100 keeps its third digit.
    EXPECT_EQ(UIGVGKillCount::CountText(100), "100");
    EXPECT_EQ(UIGVGWinCondition::ConditionText(300), "<color=#FFB900FF>5</color>分钟内击倒人数多的一方获胜");
    // The rule names whole minutes and drops the rest: 330 s is five and a half minutes and still
    // reads 5.
    EXPECT_EQ(UIGVGWinCondition::ConditionText(330), "<color=#FFB900FF>5</color>分钟内击倒人数多的一方获胜");
}

class MatchClockTest : public ::testing::Test {
protected:
    // The order matters. mScreen points into the match object, so it is cleared first, and the
    // shortened match length is released only after the match that ran under it is gone. Left to
    // the members' own destruction, the length would go first, since it is declared last.
    void TearDown() override {
        mScreen = nullptr;
        mMatch.reset();
        mShortMatch.reset();
    }

    // Signs in and enters an offline match of `matchSeconds`, the hero picker open.
    bool Enter(int matchSeconds) {
        // Content is loaded before the length is set, and the length is set before the match is
        // entered, so the match starts under the requested number of seconds.
        app_test::LoadRepositoryContent();
        mShortMatch.emplace(matchSeconds);
        mMatch = std::make_unique<OfflineMatchScreen>();
        mScreen = &mMatch->screen();
        return mMatch->Enter(OfflineMatchOptions::WithoutWeapons());
    }

    // Looks a window up by its name directly under the combat screen's root. A missing object
    // gives an empty handle, which the callers assert on before using it.
    template <class T>
    static engine::Handle<T> Find(const char* name) {
        const auto object = engine::GameObject::Find(std::string(CombatScreen::kRootName) + "/" + name);
        return object ? object->GetComponent<T>() : engine::Handle<T>();
    }

    std::unique_ptr<OfflineMatchScreen> mMatch;
    ScreenHost* mScreen = nullptr;
    std::optional<app_test::ScopedMatchLength> mShortMatch;
};

TEST_F(MatchClockTest, TheRuleShowsDuringTheFirstPickerOnlyAndTheClockHidesBehindPanels) {
    ASSERT_TRUE(Enter(300));
    ScreenHost& screen = *mScreen;
    const auto condition = Find<UIGVGWinCondition>("UIGVGWinCondition");
    const auto remain = Find<UIGVGRemainTime>("UIGVGRemainTime");
    ASSERT_TRUE(condition && remain);
    screen.Step();
    EXPECT_TRUE(condition->胜利条件->IsEnabled());
    EXPECT_EQ(condition->胜利条件->GetText(), UIGVGWinCondition::ConditionText(300));
    // The picker covers the match: no clock.
    EXPECT_FALSE(remain->界面->IsActiveSelf());

    // Only the panel is switched off and no hero is picked; that is enough to end the first
    // opening for the rule and to uncover the clock.
    UIChangeHero::instance()->界面->SetActive(false);
    screen.Step(2);
    EXPECT_FALSE(condition->GetGameObject()->IsActiveSelf());
    EXPECT_TRUE(remain->界面->IsActiveSelf());
    const int seconds = UIGVGRemainTime::WholeSeconds(MyGVG::instance()->gvg()->remainTime());
    // Time has already run since the match began, so the rounded-up value can be at most the full
    // 300.
    EXPECT_LE(seconds, 300);
    EXPECT_EQ(remain->剩余时间->GetText(), UIGVGRemainTime::ClockText(seconds));

    // The camp score: the local camp's kills first, as the simulation counts them.
    const auto score = Find<UIGVGKillCount>("UIGVGKillCount");
    ASSERT_TRUE(score);
    screen.Step(7);
    const auto gvg = MyGVG::instance()->gvg();
    // The score puts the local side first, so the expected counts swap with the camp: a local
    // player in camp B expects camp B's kills in 我方击杀.
    const bool campA = MyGamePlayer::instance()->gamePlayer()->campId() == CampId::CampA;
    EXPECT_EQ(score->我方击杀->GetText(),
              UIGVGKillCount::CountText(campA ? gvg->campAKillCount() : gvg->campBKillCount()));
    EXPECT_EQ(score->敌方击杀->GetText(),
              UIGVGKillCount::CountText(campA ? gvg->campBKillCount() : gvg->campAKillCount()));
    EXPECT_TRUE(score->界面->IsActiveSelf());

    // The menu is a second covering panel besides the picker. One step is enough for both the
    // clock and the score to follow it, in either direction.
    UICombatMenu::instance()->界面->SetActive(true);
    screen.Step();
    EXPECT_FALSE(remain->界面->IsActiveSelf());
    EXPECT_FALSE(score->界面->IsActiveSelf());
    UICombatMenu::instance()->界面->SetActive(false);
    screen.Step();
    EXPECT_TRUE(remain->界面->IsActiveSelf());
    EXPECT_TRUE(score->界面->IsActiveSelf());

    // A later opening of the picker does not bring the rule back.
    UIChangeHero::instance()->界面->SetActive(true);
    screen.Step(2);
    EXPECT_FALSE(condition->GetGameObject()->IsActiveSelf());
}

TEST_F(MatchClockTest, TheLastTenSecondsCountDownToZeroEachPoppingIn) {
    // Thirteen seconds is just longer than the countdown, which leaves a short stretch above ten
    // in which an early appearance would be noticed.
    ASSERT_TRUE(Enter(13));
    ScreenHost& screen = *mScreen;
    const auto countdown = Find<UIGVGCountdown>("UIGVGCountdown");
    const auto remain = Find<UIGVGRemainTime>("UIGVGRemainTime");
    ASSERT_TRUE(countdown && remain);
    UIChangeHero::instance()->界面->SetActive(false);

    // Collects each number once, when the text changes, so a skipped or repeated number makes the
    // list differ from the expected one at the end.
    std::vector<std::string> shown;
    bool shownEarly = false;
    bool clockWrong = false;
    bool popped = true;
    const bool done = screen.WaitUntil(
        [&] {
            const auto gvg = MyGVG::instance() ? MyGVG::instance()->gvg() : nullptr;
            // Without a team match to read there is nothing to compare yet, so the wait goes on.
            if (!gvg) {
                return false;
            }
            const Fix64 left = gvg->remainTime();
            const bool visible = countdown->倒计时->GetGameObject()->IsActiveSelf();
            // Exactly 10 is allowed to be visible; only more than ten seconds left counts as
            // early.
            if (left > Fix64(10) && visible) {
                shownEarly = true;
            }
            // The clock reads the simulation between its ticks: it may be one tick behind.
            const int whole = UIGVGRemainTime::WholeSeconds(left);
            const std::string& text = remain->剩余时间->GetText();
            // For example, with 9.99 s left the whole second is 10, but a text drawn one tick
            // earlier at 10.01 s still reads 00:11. Any other difference is an error.
            if (text != UIGVGRemainTime::ClockText(whole) && text != UIGVGRemainTime::ClockText(whole + 1)) {
                clockWrong = true;
            }
            if (visible && (shown.empty() || shown.back() != countdown->倒计时->GetText())) {
                shown.push_back(countdown->倒计时->GetText());
                // A new number starts from the larger scale, faded.
                popped = popped && countdown->倒计时->GetAlpha() < 1.0f &&
                         countdown->倒计时->GetTransform().GetLocalScale().x > 1.0f;
            }
            // Because seconds are rounded up, "0" belongs to a time left of exactly zero; 0.01 s
            // would still be "1". The wait therefore ends on the last number, after it has been
            // collected above.
            return visible && left == Fix64(0) && countdown->倒计时->GetText() == "0";
        },
        60 * 20);
    ASSERT_TRUE(done);
    EXPECT_FALSE(shownEarly);
    EXPECT_FALSE(clockWrong);
    EXPECT_TRUE(popped);
    EXPECT_EQ(shown, (std::vector<std::string>{"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}));
    // A further second lets the last pop finish: the zero must stay, at full opacity and normal
    // size.
    screen.Step(60);
    EXPECT_EQ(countdown->倒计时->GetText(), "0");
    EXPECT_FLOAT_EQ(countdown->倒计时->GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(countdown->倒计时->GetTransform().GetLocalScale().x, 1.0f);
}

TEST_F(MatchClockTest, TheRankingShowsTheGameModesRankingAndItsCollapseIsKept) {
    // The collapse is a stored setting that a new combat screen takes up, so it is set to expanded
    // before the match creates one.
    GameSettings::SetCombatKillRankShenSuo(false);
    ASSERT_TRUE(Enter(300));
    ScreenHost& screen = *mScreen;
    UIChangeHero::instance()->界面->SetActive(false);
    // Robots join one after another.
    ASSERT_TRUE(
        screen.WaitUntil([] { return MyGameMode::instance()->gameMode()->killCountRank().size() >= 3; }));
    const auto rank = UIKillCountRank::instance();
    ASSERT_TRUE(rank);
    const auto mode = MyGameMode::instance()->gameMode();
    const auto& order = mode->killCountRank();
    // A redraw in a frame in which the ranking did not change after it (robots still join).
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::size_t before = order.size();
        // Winding the last update time back makes the ranking redraw in the next step. If a robot
        // joined during that step, the rows may not match the list, so the loop tries again, up to
        // 20 times.
        rank->mLastUpdateTime = -1.0f;
        screen.Step();
        if (order.size() == before) {
            break;
        }
    }
    // The panel has a fixed number of rows. With fewer players the rows from n on must be hidden,
    // and with more players the ranking is cut at kRows.
    const std::size_t n = std::min<std::size_t>(order.size(), UIKillCountRank::kRows);
    ASSERT_EQ(rank->mUIKillCountRankItems.size(), static_cast<std::size_t>(UIKillCountRank::kRows));
    for (std::size_t i = 0; i < rank->mUIKillCountRankItems.size(); ++i) {
        const auto& row = rank->mUIKillCountRankItems[i];
        ASSERT_EQ(row->GetGameObject()->IsActiveSelf(), i < n) << i;
        if (i >= n) {
            continue;
        }
        const auto record = mode->GetPlayerRTData(order[i]);
        ASSERT_TRUE(record);
        EXPECT_EQ(row->名次->GetText(), std::to_string(i + 1));
        EXPECT_EQ(row->名字->GetText(), record->playerName);
        EXPECT_EQ(row->击杀数量->GetText(), std::to_string(record->killCount));
        EXPECT_EQ(row->名次->GetColor(), rank->RankColor(static_cast<int>(i) + 1));
    }
    // The place colours tell third from fourth, while places four and nine share one.
    EXPECT_NE(rank->RankColor(3), rank->RankColor(4));
    EXPECT_EQ(rank->RankColor(4), rank->RankColor(9));

    // Collapsing keeps the header and 5 more, hides the rows and is kept for the next match.
    const auto panel = rank->GetGameObject()->GetComponent<engine::ui::RectTransform>();
    // Taken while expanded, so that the second press can be checked to restore exactly this
    // height.
    const float full = panel->GetSizeDelta().y;
    rank->OnClickShenSuo();
    EXPECT_TRUE(GameSettings::GetCombatKillRankShenSuo());
    EXPECT_FLOAT_EQ(panel->GetSizeDelta().y,
                    rank->头->GetComponent<engine::ui::RectTransform>()->GetSizeDelta().y + 5.0f);
    EXPECT_FALSE(rank->排行->IsActiveSelf());
    EXPECT_TRUE(rank->加->IsActiveSelf());
    EXPECT_FALSE(rank->减->IsActiveSelf());
    rank->OnClickShenSuo();
    EXPECT_FALSE(GameSettings::GetCombatKillRankShenSuo());
    EXPECT_FLOAT_EQ(panel->GetSizeDelta().y, full);
    EXPECT_TRUE(rank->排行->IsActiveSelf());
    // The third press leaves the panel collapsed, and a second combat screen is then created to
    // prove that the state comes from the setting. The instance is fetched again below because
    // rank still refers to the earlier panel.
    rank->OnClickShenSuo();
    ASSERT_TRUE(CombatScreen::Instantiate());
    screen.Step();
    EXPECT_FALSE(UIKillCountRank::instance()->排行->IsActiveSelf());
    // Puts the stored setting back, so the collapse does not carry over into tests that run later.
    GameSettings::SetCombatKillRankShenSuo(false);
}

TEST_F(MatchClockTest, StreaksFromFiveAreAnnouncedInTurnOnePerKill) {
    ASSERT_TRUE(Enter(300));
    ScreenHost& screen = *mScreen;
    UIChangeHero::instance()->界面->SetActive(false);
    // Until an enemy robot has joined.
    ASSERT_TRUE(screen.WaitUntil([] {
        for (const auto& p : MyGameMode::instance()->gameMode()->killCountRank()) {
            if (p->campId() != MyGamePlayer::instance()->gamePlayer()->campId()) {
                return true;
            }
        }
        return false;
    }));
    const auto tip = engine::GameObject::Find(std::string(CombatScreen::kRootName) + "/UIContinuousKillTip")
                         ->GetComponent<UIContinuousKillTip>();
    ASSERT_TRUE(tip);
    const auto mode = MyGameMode::instance()->gameMode();
    const auto me = MyGamePlayer::instance()->gamePlayer();
    CSRef<GamePlayer> enemy;
    // The wait above guarantees at least one match here; with several enemies the last in the
    // ranking is taken.
    for (const auto& p : mode->killCountRank()) {
        if (p->campId() != me->campId()) {
            enemy = p;
        }
    }
    ASSERT_TRUE(enemy);
    // The game mode reports every streak change: resets and streaks below five show nothing.
    for (int count : {1, 2, 3, 4, 5, 6, 0, 7}) {
        // Only the 6 goes to the enemy. Of the eight reports, 5, 6 and 7 pass the threshold, which
        // gives the three queued entries checked next, before any frame can take one off.
        mode->onContinuousKillChanged.Fire(count == 6 ? enemy : me, count);
    }
    ASSERT_EQ(tip->mShowInfo.size(), 3u);
    struct Shown {
        std::string name;
        std::string count;
    };
    std::vector<Shown> shown;
    // Gives the three announcements at most 14 s of frames and stops as soon as the third has been
    // seen.
    for (int frame = 0; frame < 60 * 14 && shown.size() < 3; ++frame) {
        screen.Step();
        const std::string& name = tip->名字->GetText();
        // The count, not the name, tells one announcement from the next, since the first and the
        // third belong to the same player. The name is empty until the first one is shown.
        if (!name.empty() && (shown.empty() || shown.back().count != tip->人数->GetText())) {
            shown.push_back({name, tip->人数->GetText()});
            EXPECT_EQ(tip->名字->GetColor(),
                      name == me->playerName() ? UICombat::kAllyColor : UICombat::kEnemyColor);
        }
    }
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].name, me->playerName());
    EXPECT_EQ(shown[0].count, "5连杀");
    EXPECT_EQ(shown[1].name, enemy->playerName());
    EXPECT_EQ(shown[1].count, "6连杀");
    EXPECT_EQ(shown[2].name, me->playerName());
    EXPECT_EQ(shown[2].count, "7连杀");
    // An entry leaves the queue when its turn comes, so nothing is left once the third is on
    // screen.
    EXPECT_TRUE(tip->mShowInfo.empty());
}

} // namespace
