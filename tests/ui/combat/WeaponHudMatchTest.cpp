// The weapon display over a running offline match with robots, headless on the manual clock and driven
// by simulated pointers: the rounds counting down as the hero fires and refilling with the reload, the
// pick-up prompt for the weapon lying under the hero and the pick-up button taking it, the sniper scope
// opened by the fire button with its blocked-line marker, closed by its button and when the hero dies,
// and the match clock, the camp score and the weapon bar under the weapon panels.

#include "app/AppTestSupport.h"
#include "client/CombatWindows.h"
#include "client/HeroTemplates.h"
#include "client/HeroWidgets.h"
#include "client/MatchScenes.h"
#include "client/MyGVG.h"
#include "client/MyGamePlayer.h"
#include "client/PerformCombat.h"
#include "client/PerformCombatPlayer.h"
#include "client/PerformHero.h"
#include "client/PerformShootWeapon.h"
#include "client/PerformWeapon.h"
#include "client/WeaponTemplates.h"
#include "combat/Combat.h"
#include "combat/Hero.h"
#include "combat/ShootWeapon.h"
#include "combat/match/GVG.h"
#include "combat/match/GameMode.h"
#include "combat/match/GamePlayer.h"
#include "combat/match/PlayerRTData.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "net/lockstep/LockstepHandlers.h"
#include "net/lockstep/MyGameMode.h"
#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/NumberText.h"
#include "services/PlayerPackageData.h"
#include "support/ScreenHost.h"
#include "tests/ui/combat/OfflineMatchScreen.h"
#include "ui/combat/CombatScreen.h"
#include "ui/combat/TouchCombatInput.h"
#include "ui/combat/UIChangeHero.h"
#include "ui/combat/UICombat.h"
#include "ui/combat/UICombatBuyWeapon.h"
#include "ui/combat/UIGVGKillCount.h"
#include "ui/combat/UIGVGRemainTime.h"
#include "ui/combat/UIMoveJoystick.h"
#include "ui/combat/UISelectInitialWeapon.h"
#include "ui/combat/UIShootWeapon.h"
#include "ui/combat/UISniperMirror.h"
#include "ui/common/CommonWindows.h"
#include "ui/common/UILoading.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kRoot = CombatScreen::kRootName;
const std::string kRounds = kRoot + "/武器栏/UIShootWeaponAmmo/当前弹药数量";
const std::string kMagazine = kRoot + "/武器栏/UIShootWeaponAmmo/弹匣弹药数量";
const std::string kPrompt = kRoot + "/UIPickUpWeapon/拾取提示";
const std::string kScope = kRoot + "/UISniperMirror/狙击镜";
const std::string kBlocked = kScope + "/无法攻击到";
// One pass of the display and a frame to draw it.
constexpr int kPassFrames = 7;
// The middle of the first camp's base along x, where the buy button shows.
constexpr float kBaseMiddleX = -55.0f;
// The inner face of the wall along the map's western edge.
constexpr float kWestWallX = -63.0f;

template <class T>
engine::Handle<T> Under(const std::string& path) {
    const auto object = engine::GameObject::Find(kRoot + "/" + path);
    return object ? object->GetComponent<T>() : engine::Handle<T>();
}

std::string Number(int value) {
    return platform::FormatInteger(value);
}

std::string IconOf(WeaponType type) {
    const auto perform = PerformWeapon::LoadPerformWeapon(type);
    return perform ? perform->weaponIcon() : std::string();
}

class WeaponHudMatchTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (mScreen) {
            mScreen->GetInput().Release(1);
            mScreen->GetInput().Release(2);
        }
        mScreen = nullptr;
        mMatch.reset();
    }

    // Signs in with every weapon unlocked and enters an offline match; the hero picker is open.
    bool Enter() {
        mMatch = std::make_unique<OfflineMatchScreen>();
        mScreen = &mMatch->screen();
        return mMatch->Enter(OfflineMatchOptions::AfterSignIn(&OfflineMatchScreen::UnlockEveryWeapon));
    }

    bool EnterWith(WeaponType weapon) { return Enter() && PickHeroAndWeapon(weapon); }

    // Picks the first unlocked hero and takes `weapon` as the starting weapon.
    bool PickHeroAndWeapon(WeaponType weapon) {
        return mMatch->PickFirstHero() && mMatch->TakeStartingWeapon(weapon);
    }

    static CSRef<::Hero> Hero() { return OfflineMatchScreen::LocalHero(); }

    static CSRef<ShootWeapon> HeldCopy() {
        const auto held = Hero()->shootWeapon();
        const auto perform = held ? PerformOf<PerformShootWeapon>(*held) : nullptr;
        return perform ? perform->preShootWeaponCopy() : nullptr;
    }

    std::string Drawn(const std::string& path) {
        const auto texts = mScreen->Texts(path);
        return texts.empty() ? std::string() : texts.front();
    }

    // The screen centre of a control of the combat screen.
    static engine::Vector2 CentreOf(const engine::Handle<engine::GameObject>& object) {
        return object->GetComponent<engine::ui::RectTransform>()->GetScreenRect().Center();
    }

    void HoldFire() {
        mScreen->GetInput().Press(1, CentreOf(UICombat::instance()->触摸输入->射击按钮->GetGameObject()));
    }
    void ReleaseFire() { mScreen->GetInput().Release(1); }

    // Holds the stick pushed along the world's x axis (+1 or -1), as the local player's view shows it.
    void HoldStick(float worldX) {
        const auto stick = UICombat::instance()->触摸输入->移动摇杆;
        const engine::Vector2 centre = stick->中心->GetScreenRect().Center();
        const float screenX = MyGamePlayer::instance()->GetOppositeZ() ? -worldX : worldX;
        mScreen->GetInput().Press(2, centre);
        mScreen->Step();
        mScreen->GetInput().Move(2, centre + engine::Vector2{screenX * 60.0f, 0.0f});
    }
    void ReleaseStick() { mScreen->GetInput().Release(2); }

    // The match money of the local player, in the match and its local copy.
    void SetMoney(int money) {
        const auto me = MyGamePlayer::instance()->gamePlayer();
        if (const auto record = MyGVG::instance()->gvg()->GetPlayerRTData(me)) {
            record->money = money;
        }
        if (MyGameMode::instance() && MyGameMode::instance()->gameMode()) {
            if (const auto copy = MyGameMode::instance()->gameMode()->GetPlayerRTData(me)) {
                copy->money = money;
            }
        }
    }

    std::unique_ptr<OfflineMatchScreen> mMatch;
    ScreenHost* mScreen = nullptr;
};

TEST_F(WeaponHudMatchTest, TheRoundsCountDownAsTheHeroFiresAndRefillWithTheReload) {
    ASSERT_TRUE(Enter());
    ScreenHost& screen = *mScreen;
    // Before the hero: no icon, and "0" over "0".
    screen.Step(kPassFrames);
    const auto icon = Under<UIShootWeapon>("武器栏/UIShootWeapon")->武器Icon;
    EXPECT_FALSE(icon->IsEnabled());
    EXPECT_EQ(Drawn(kRounds), "0");
    EXPECT_EQ(Drawn(kMagazine), "0");

    ASSERT_TRUE(PickHeroAndWeapon(WeaponType::Revolver));
    const auto copy = HeldCopy();
    ASSERT_TRUE(copy);
    const int magazine = copy->magazineAmmoNumber();
    ASSERT_GT(magazine, 1);
    ASSERT_TRUE(screen.WaitUntil([&] { return Drawn(kRounds) == Number(magazine); }, kPassFrames));
    EXPECT_EQ(Drawn(kMagazine), Number(magazine));
    EXPECT_TRUE(icon->IsEnabled());
    EXPECT_EQ(icon->GetSprite(), IconOf(WeaponType::Revolver));

    // Fire held: a shot counts on the local copy at once and shows within a pass.
    HoldFire();
    ASSERT_TRUE(screen.WaitUntil([&] { return copy->currentAmmoNumber() < magazine; }, 60 * 2));
    const int afterShot = copy->currentAmmoNumber();
    ASSERT_TRUE(screen.WaitUntil([&] { return Drawn(kRounds) != Number(magazine); }, kPassFrames));
    EXPECT_LE(platform::ParseInt32(Drawn(kRounds)), afterShot);
    // Held on until the magazine runs dry: "0" while the reload runs, then the full magazine.
    ASSERT_TRUE(screen.WaitUntil([&] { return Drawn(kRounds) == "0"; }, 60 * 10));
    ReleaseFire();
    ASSERT_TRUE(screen.WaitUntil([&] { return Drawn(kRounds) == Number(magazine); }, 60 * 5));
    EXPECT_EQ(Drawn(kMagazine), Number(magazine));

    // A shot, then the reload button refills the magazine before it runs dry.
    HoldFire();
    ASSERT_TRUE(screen.WaitUntil([&] { return Drawn(kRounds) != Number(magazine); }, 60 * 2));
    ReleaseFire();
    screen.Step();
    ASSERT_NE(Drawn(kRounds), "0");
    ASSERT_TRUE(screen.Tap(kRoot + "/换弹匣按钮"));
    ASSERT_TRUE(screen.WaitUntil([&] { return copy->changingMagazine(); }, 60));
    ASSERT_TRUE(screen.WaitUntil([&] { return Drawn(kRounds) == Number(magazine); }, 60 * 5));
    EXPECT_EQ(copy->currentAmmoNumber(), magazine);
}

TEST_F(WeaponHudMatchTest, AWeaponUnderTheHeroShowsItsPromptAndThePickUpButtonTakesIt) {
    // The hero's own first weapon lies at the spawn point once the rifle is taken.
    ASSERT_TRUE(EnterWith(WeaponType::Rifle));
    ScreenHost& screen = *mScreen;
    const auto prompt = Under<UIPickUpWeapon>("UIPickUpWeapon");
    ASSERT_TRUE(screen.WaitUntil([] { return static_cast<bool>(Hero()->pickUpWeapon()); }, 60));
    screen.Step(kPassFrames);
    EXPECT_TRUE(screen.IsShown(kPrompt));
    EXPECT_EQ(prompt->武器Icon->GetSprite(), IconOf(Hero()->pickUpWeapon()->weaponType()));

    // Walking off, towards the middle of the base: the prompt goes at the next pass after the weapon
    // left the hero's reach.
    HoldStick(Hero()->position().x.AsFloat() < kBaseMiddleX ? 1.0f : -1.0f);
    ASSERT_TRUE(screen.WaitUntil([] { return !Hero()->pickUpWeapon(); }, 60 * 5));
    ReleaseStick();
    screen.Step(kPassFrames);
    EXPECT_FALSE(screen.IsShown(kPrompt));

    // Buying a crossbow drops the rifle where the hero stands: the prompt shows the rifle.
    ASSERT_TRUE(screen.WaitUntil([] { return UICombatBuyWeapon::instance()->买武器按钮->IsActiveSelf(); }));
    ASSERT_TRUE(screen.Tap(kRoot + "/UICombatBuyWeapon/买武器按钮"));
    screen.Step(10);
    engine::Handle<UICombatBuyWeaponItem> crossbow;
    for (const auto& cell : UICombatBuyWeapon::instance()->武器些) {
        if (cell && cell->GetGameObject()->IsActiveSelf() && cell->武器类型 == WeaponType::Crossbow) {
            crossbow = cell;
        }
    }
    ASSERT_TRUE(crossbow);
    SetMoney(crossbow->i武器价格);
    screen.Step(kPassFrames);
    ASSERT_TRUE(screen.Tap(crossbow->GetGameObject()->GetPath() + "/背景"));
    ASSERT_TRUE(
        screen.WaitUntil([] { return Hero()->shootWeapon()->weaponType() == WeaponType::Crossbow; }, 60 * 5));
    ASSERT_TRUE(screen.WaitUntil([] { return !UICombatBuyWeapon::instance()->界面->IsActiveSelf(); }));
    ASSERT_TRUE(screen.WaitUntil(
        [&] { return screen.IsShown(kPrompt) && prompt->武器Icon->GetSprite() == IconOf(WeaponType::Rifle); },
        60 * 2));

    // The pick-up button swaps them: the rifle in hand, the crossbow under the hero.
    ASSERT_TRUE(screen.Tap(kRoot + "/拾取武器按钮"));
    ASSERT_TRUE(
        screen.WaitUntil([] { return Hero()->shootWeapon()->weaponType() == WeaponType::Rifle; }, 60 * 5));
    ASSERT_TRUE(screen.WaitUntil(
        [&] {
            return screen.IsShown(kPrompt) && prompt->武器Icon->GetSprite() == IconOf(WeaponType::Crossbow);
        },
        60 * 2));
}

TEST_F(WeaponHudMatchTest, TheSniperScopeMarksAWallInTheLineAndClosesByItsButtonAndWhenTheHeroDies) {
    ASSERT_TRUE(EnterWith(WeaponType::SniperGun));
    ScreenHost& screen = *mScreen;
    const auto remain = Under<UIGVGRemainTime>("UIGVGRemainTime");
    const auto score = Under<UIGVGKillCount>("UIGVGKillCount");
    ASSERT_TRUE(remain && score);
    screen.Step(2);
    ASSERT_TRUE(remain->界面->IsActiveSelf());

    // To the wall at the map's western edge, then a step back so that the muzzle points into the open.
    HoldStick(-1.0f);
    float lastX = Hero()->position().x.AsFloat();
    int still = 0;
    ASSERT_TRUE(screen.WaitUntil(
        [&] {
            const float x = Hero()->position().x.AsFloat();
            still = x == lastX ? still + 1 : 0;
            lastX = x;
            return still >= 30 && x < kWestWallX + 2.0f;
        },
        60 * 10));
    ReleaseStick();
    HoldStick(1.0f);
    screen.Step(10);
    ReleaseStick();
    screen.Step(30);

    // The first press of fire opens the scope; the clock and the score hide behind it.
    ASSERT_TRUE(screen.Tap(kRoot + "/射击按钮"));
    const auto mirror = UISniperMirror::instance();
    ASSERT_TRUE(mirror && mirror->IsShow());
    screen.Step();
    EXPECT_TRUE(screen.IsShown(kScope));
    EXPECT_FALSE(remain->界面->IsActiveSelf());
    EXPECT_FALSE(score->界面->IsActiveSelf());
    ASSERT_TRUE(MyGamePlayer::instance()->enableAnyMove());

    // The aim point beyond the wall shows the marker at once; in the open it goes.
    const auto aim = MyGamePlayer::instance()->anyMove();
    ASSERT_TRUE(aim);
    const engine::Vector3 hero = MyGamePlayer::instance()->performHero()->GetTransform().GetPosition();
    // Both within the gun's aim radius around the hero.
    const engine::Vector3 beyond = hero + engine::Vector3{-1.4f, 0.0f, 0.0f};
    ASSERT_LT(beyond.x, kWestWallX);
    aim->GetTransform().SetPosition(beyond);
    screen.Step();
    EXPECT_TRUE(screen.IsShown(kBlocked));
    aim->GetTransform().SetPosition(hero + engine::Vector3{1.4f, 0.0f, 0.0f});
    screen.Step();
    EXPECT_TRUE(screen.IsShown(kScope));
    EXPECT_FALSE(screen.IsShown(kBlocked));

    // Its close button gives the stick back to the hero; fire opens it again.
    ASSERT_TRUE(screen.Tap(kScope + "/关闭按钮"));
    EXPECT_FALSE(mirror->IsShow());
    EXPECT_FALSE(MyGamePlayer::instance()->enableAnyMove());
    EXPECT_TRUE(remain->界面->IsActiveSelf());
    ASSERT_TRUE(screen.Tap(kRoot + "/射击按钮"));
    ASSERT_TRUE(mirror->IsShow());
    EXPECT_TRUE(MyGamePlayer::instance()->enableAnyMove());

    // The hero's death closes the scope in that frame and ends the aiming mode.
    Hero()->AddHP(-Hero()->maxHP());
    screen.Step();
    EXPECT_FALSE(mirror->IsShow());
    EXPECT_FALSE(screen.IsShown(kScope));
    screen.Step();
    EXPECT_FALSE(MyGamePlayer::instance()->enableAnyMove());
}

TEST_F(WeaponHudMatchTest, TheShopAndTheStartingWeaponPanelCoverTheClockTheScoreAndTheWeaponBar) {
    ASSERT_TRUE(Enter());
    ScreenHost& screen = *mScreen;
    UIChangeHero::instance()->界面->SetActive(false);
    screen.Step(2);
    const auto remain = Under<UIGVGRemainTime>("UIGVGRemainTime");
    const auto score = Under<UIGVGKillCount>("UIGVGKillCount");
    ASSERT_TRUE(remain && score);
    ASSERT_TRUE(remain->界面->IsActiveSelf());
    ASSERT_TRUE(score->界面->IsActiveSelf());
    const struct {
        const char* panel;
        std::function<engine::Handle<engine::GameObject>()> root;
    } panels[] = {
        {"the weapon shop",
         [] {
             return UICombatBuyWeapon::instance()->界面;
         }},
        {"the starting-weapon panel",
         [] {
             return UISelectInitialWeapon::instance()->界面;
         }},
    };
    for (const auto& p : panels) {
        p.root()->SetActive(true);
        screen.Step();
        EXPECT_FALSE(remain->界面->IsActiveSelf()) << p.panel;
        EXPECT_FALSE(score->界面->IsActiveSelf()) << p.panel;
        // The weapon bar stays, drawn under the panel.
        const auto bar = screen.Find(kRoot + "/武器栏");
        const auto cover = screen.Find(p.root()->GetPath());
        ASSERT_TRUE(bar && cover) << p.panel;
        EXPECT_LT(bar->drawIndex, cover->drawIndex) << p.panel;
        p.root()->SetActive(false);
        screen.Step();
        EXPECT_TRUE(remain->界面->IsActiveSelf()) << p.panel;
        EXPECT_TRUE(score->界面->IsActiveSelf()) << p.panel;
    }
}

} // namespace
