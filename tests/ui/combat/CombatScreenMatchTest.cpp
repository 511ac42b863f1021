// The combat screen over a running offline match, headless on the manual clock and signed in to the
// loopback main server: the hero picker at the start (its choice reaches the input source and then the
// match), the overhead widgets of every hero and their bars following damage, the marks of teammates,
// the money and latency texts, and leaving through the pause menu (once, and nothing to the server
// offline). A screenshot of the running match, drawn by the SDL2 software renderer under the dummy
// video driver, is compared within a tolerance with the image checked in beside this test.

#include "app/AppTestSupport.h"
#include "client/CombatInput.h"
#include "client/CombatWindows.h"
#include "client/HeroTemplates.h"
#include "client/HeroWidgets.h"
#include "client/MatchScenes.h"
#include "client/MyGVG.h"
#include "client/MyGamePlayer.h"
#include "client/PerformCombat.h"
#include "client/PerformCombatPlayer.h"
#include "client/PerformHero.h"
#include "client/PerformWeapon.h"
#include "client/WeaponTemplates.h"
#include "combat/Combat.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/match/GVG.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/PlayerRTData.h"
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/sdl/SdlBackend.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "net/lockstep/FrameSyncClient.h"
#include "net/lockstep/LockstepHandlers.h"
#include "net/lockstep/MyGameMode.h"
#include "net/lockstep/TimeSync.h"
#include "net/messages/MsgNo.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "support/GoldenImage.h"
#include "support/ScreenHost.h"
#include "tests/ui/combat/OfflineMatchScreen.h"
#include "ui/combat/CombatScreen.h"
#include "ui/combat/UIBuckleHP.h"
#include "ui/combat/UIChangeHero.h"
#include "ui/combat/UICombatMenu.h"
#include "ui/combat/UIKillTip.h"
#include "ui/combat/UIRTT.h"
#include "ui/combat/UISelectInitialWeapon.h"
#include "ui/combat/UISlider.h"
#include "ui/combat/UITeammateMark.h"
#include "ui/combat/UITopState.h"
#include "ui/common/CommonWindows.h"
#include "ui/common/UILoading.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

const std::filesystem::path kGolden =
    std::filesystem::path(CSCLIENT_SOURCE_DIR) / "tests" / "ui" / "combat" / "golden" / "combat_screen.png";
constexpr int kMaxDifferingPixels = 1500;

const std::string kRoot = CombatScreen::kRootName;

// Every test leaves the match and the hooks it filled, also when it fails half way.
class CombatScreenMatchTest : public ::testing::Test {
protected:
    void TearDown() override { mMatch.reset(); }
    ScreenHost& Open() { return (mMatch = std::make_unique<OfflineMatchScreen>())->screen(); }
    ScreenHost& Open(engine::EngineConfig config) {
        return (mMatch = std::make_unique<OfflineMatchScreen>(std::move(config)))->screen();
    }
    // Signs in and enters an offline match with the combat screen and the heroes' own presentation.
    bool EnterOfflineMatch() { return mMatch->Enter(); }

    std::unique_ptr<OfflineMatchScreen> mMatch;
};

// The first unlocked cell of the picker, as drawn.
std::string FirstUnlockedCell(ScreenHost& screen) {
    const auto picker = UIChangeHero::instance();
    for (const auto& cell : picker->英雄些) {
        if (cell && cell->GetGameObject()->IsActiveSelf() && cell->解锁) {
            (void)screen;
            return cell->GetGameObject()->GetPath() + "/背景";
        }
    }
    return {};
}

// Picks the first unlocked hero and waits until the local player's hero is in the match.
bool PickHero(ScreenHost& screen, HeroType& picked) {
    const std::string cell = FirstUnlockedCell(screen);
    if (cell.empty()) {
        return false;
    }
    for (const auto& c : UIChangeHero::instance()->英雄些) {
        if (c && c->GetGameObject()->GetPath() + "/背景" == cell) {
            picked = c->英雄类型;
        }
    }
    if (!screen.Tap(cell)) {
        return false;
    }
    return screen.WaitUntil([] { return MyGamePlayer::instance() && MyGamePlayer::instance()->hero(); },
                            60 * 30);
}

TEST_F(CombatScreenMatchTest, ThePickersChoiceReachesTheInputAndThenTheMatch) {
    ScreenHost& screen = Open();
    ASSERT_TRUE(EnterOfflineMatch());
    const auto picker = UIChangeHero::instance();
    // No hero yet: the panel has no close and refuses to close.
    EXPECT_FALSE(picker->关闭按钮->IsActiveSelf());
    picker->Hide();
    screen.Step(10);
    EXPECT_TRUE(picker->界面->IsActiveSelf());
    // The roster by ascending kind, the locked ones greyed.
    int last = 0;
    for (const auto& cell : picker->英雄些) {
        if (!cell->GetGameObject()->IsActiveSelf()) {
            continue;
        }
        EXPECT_GT(static_cast<int>(cell->英雄类型), last);
        last = static_cast<int>(cell->英雄类型);
        EXPECT_EQ(cell->背景灰度->GetGameObject()->IsActiveSelf(), !cell->解锁);
    }
    const std::string cell = FirstUnlockedCell(screen);
    ASSERT_FALSE(cell.empty());
    HeroType chosen = HeroType::None;
    for (const auto& c : picker->英雄些) {
        if (c->GetGameObject()->GetPath() + "/背景" == cell) {
            chosen = c->英雄类型;
        }
    }
    ASSERT_TRUE(screen.Tap(cell));
    // The command loop has taken the choice from the input source (and cleared it) by now.
    ASSERT_TRUE(screen.WaitUntil([] { return MyGamePlayer::instance()->hero() != nullptr; }, 60 * 30));
    EXPECT_EQ(MyGamePlayer::instance()->hero()->heroType(), chosen);
    EXPECT_EQ(CombatInput::instance()->选择英雄(), HeroType::None);
    ASSERT_TRUE(screen.WaitUntil([&] { return !picker->界面->IsActiveSelf(); }));
}

TEST_F(CombatScreenMatchTest, EveryHeroHasItsOverheadBarAndTheBarsFollowDamage) {
    ScreenHost& screen = Open();
    ASSERT_TRUE(EnterOfflineMatch());
    HeroType picked = HeroType::None;
    ASSERT_TRUE(PickHero(screen, picked));
    const auto gvg = MyGVG::instance()->gvg();
    // Wait until a robot of each camp is in.
    ASSERT_TRUE(screen.WaitUntil([&] { return gvg->robots().size() >= 2; }, 60 * 20));
    screen.Step(30);
    const auto pool = UITopState::instance();
    ASSERT_TRUE(pool);
    std::vector<engine::Handle<UITopStateItem>> bound;
    for (const auto& item : pool->GetGameObject()->GetComponentsInChildren<UITopStateItem>(false)) {
        if (item->mPerformCombatUnit && item->mPerformCombatUnit->combatUnit()) {
            bound.push_back(item);
        }
    }
    int heroes = 0;
    for (const auto& player : gvg->gamePlayers()) {
        if (player->combatPlayer() && player->combatPlayer()->hero()) {
            ++heroes;
        }
    }
    EXPECT_EQ(static_cast<int>(bound.size()), heroes);
    // My own bar: a hit shows at once, the trailing bar waits and then shrinks.
    const auto myHero = MyGamePlayer::instance()->hero();
    engine::Handle<UITopStateItem> mine;
    for (const auto& item : bound) {
        if (item->mPerformCombatUnit->combatUnit() == CSRef<CombatUnit>(myHero)) {
            mine = item;
        }
    }
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->名字->名字->GetText(), myHero->name());
    const float before = mine->HP->HP->GetValue();
    myHero->AddHP(-myHero->maxHP() / Fix64(4));
    EXPECT_NEAR(mine->HP->HP->GetValue(), before - 0.25f, 0.01f);
    EXPECT_NEAR(mine->HP->扣HP->扣血条->GetValue(), before, 0.01f);
    screen.Step(20);
    EXPECT_NEAR(mine->HP->扣HP->扣血条->GetValue(), before, 0.01f);
    screen.Step(60);
    EXPECT_LT(mine->HP->扣HP->扣血条->GetValue(), before - 0.1f);
    // My bar in my colour, stays visible; an enemy's shows only for a while after its health changed.
    EXPECT_FLOAT_EQ(mine->HP->barAlpha(), 1.0f);
    const auto fill = mine->HP->HP->滑动条->GetFillRect()->GetGameObject()->GetComponent<engine::ui::Image>();
    EXPECT_EQ(fill->GetColor(), CombatScreen::kMyBarColor);
    for (const auto& item : bound) {
        const auto& unit = item->mPerformCombatUnit->combatUnit();
        if (unit->campId() != MyGamePlayer::instance()->gamePlayer()->campId()) {
            EXPECT_TRUE(item->HP->mHPCouldShowHide);
        }
    }
    // Teammates keep their marks; enemies' and mine went back to the pool.
    int teammates = 0;
    for (const auto& player : gvg->gamePlayers()) {
        if (player->combatPlayer() && player->combatPlayer()->hero() && !MyGamePlayer::IsMe(player) &&
            player->campId() == MyGamePlayer::instance()->gamePlayer()->campId()) {
            ++teammates;
        }
    }
    const auto marks = UITeammateMark::instance();
    int active = 0;
    for (const auto& mark : marks->GetGameObject()->GetComponentsInChildren<UITeammateMarkItem>(false)) {
        if (mark->mPerformHero) {
            ++active;
        }
    }
    EXPECT_EQ(active, teammates);
    // Money and latency follow the match and the clock sync.
    const auto data = gvg->GetPlayerRTData(MyGamePlayer::instance()->gamePlayer());
    ASSERT_TRUE(data);
    const auto money = screen.Texts(kRoot + "/UICombatMoney/钱");
    ASSERT_FALSE(money.empty());
    EXPECT_EQ(money.front(), std::to_string(data->money));
    screen.Step(40);
    const auto client = MyGamePlayer::instance()->frameSyncClient();
    ASSERT_TRUE(client && client->timeSync());
    const auto latency = screen.Texts(kRoot + "/UIRTT/文字");
    ASSERT_FALSE(latency.empty());
    EXPECT_EQ(latency.front(), UIRTT::LatencyText(client->timeSync()->rtt()));
}

TEST_F(CombatScreenMatchTest, ThePauseMenuLeavesOnceAndSendsNothingOffline) {
    ScreenHost& screen = Open();
    ASSERT_TRUE(EnterOfflineMatch());
    HeroType picked = HeroType::None;
    ASSERT_TRUE(PickHero(screen, picked));
    screen.Step(10);
    ASSERT_TRUE(screen.Tap(kRoot + "/UICombatMenu/按钮"));
    ASSERT_TRUE(screen.IsShown(kRoot + "/界面"));
    // Two presses before the scene changes: one leave.
    const auto menu = UICombatMenu::instance();
    const auto exit = menu->退出按钮;
    engine::ui::PointerEventData press;
    exit->OnPointerClick(press);
    exit->OnPointerClick(press);
    EXPECT_TRUE(menu->isLeaving());
    EXPECT_FALSE(exit->IsInteractable());
    ASSERT_TRUE(screen.WaitUntil(
        [&] { return screen.GetEngine().GetSceneManager().GetActiveScene().GetName() == "Main"; }));
    EXPECT_FALSE(MyGameMode::instance());
    EXPECT_FALSE(MyGamePlayer::instance());
    screen.Step(30);
    EXPECT_TRUE(screen.GetServer().Received(MsgNoNS::Game::ReqGVGLeave).empty())
        << "nothing goes to the server offline";
}

TEST_F(CombatScreenMatchTest, ScreenshotOfTheCombatScreenOfARunningOfflineMatchMatchesTheGoldenImage) {
    const engine::EngineConfig config = OffscreenEngineConfig({1280, 720});
    ScreenHost& screen = Open(config);
    ASSERT_TRUE(EnterOfflineMatch());
    // The window back end draws, so the record has nothing to tap: the first unlocked cell is chosen.
    for (const auto& cell : UIChangeHero::instance()->英雄些) {
        if (cell && cell->GetGameObject()->IsActiveSelf() && cell->解锁) {
            cell->Select();
            break;
        }
    }
    ASSERT_TRUE(screen.WaitUntil([] { return MyGamePlayer::instance() && MyGamePlayer::instance()->hero(); },
                                 60 * 30));
    // Then the first starting weapon.
    const auto weapons = UISelectInitialWeapon::instance();
    ASSERT_TRUE(screen.WaitUntil([&] { return weapons->界面->IsActiveSelf(); }));
    ASSERT_FALSE(weapons->武器些.empty());
    weapons->武器些.front()->Select();
    const auto gvg = MyGVG::instance()->gvg();
    ASSERT_TRUE(screen.WaitUntil([&] { return gvg->robots().size() >= 3; }, 60 * 20));
    // Two lines in the kill feed, between the local player and an enemy.
    const auto me = MyGamePlayer::instance()->gamePlayer();
    for (const auto& player : gvg->gamePlayers()) {
        if (player->campId() != me->campId()) {
            UIKillTip::instance()->AddKill(player, me);
            UIKillTip::instance()->AddKill(me, player);
            break;
        }
    }
    screen.Step(60);
    const auto shot = screen.GetEngine().GetWindow().CaptureScreenshot();
    ASSERT_TRUE(shot.has_value());
    ExpectMatchesGolden(*shot, kGolden, kMaxDifferingPixels);
}

} // namespace
