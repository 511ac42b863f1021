// The weapon presentation over a real match: shots with their muzzle effect, ammunition and cases
// (only near the followed object), hits, reloads, weapons on the ground, the fire input, the content
// check and preloading; the sniper scope's input; and that none of it changes the simulation.

#include "../engine/ConsoleCapture.h"
#include "../foundation/LogCapture.h"
#include "WeaponTestSupport.h"
#include "client/AudioCacher.h"
#include "client/CombatInput.h"
#include "client/CombatObjectCacher.h"
#include "client/EffectCacher.h"
#include "client/PerformCombat.h"
#include "client/PerformShootWeapon.h"
#include "client/PerformSingleFly.h"
#include "client/PerformSingleInstant.h"
#include "client/PerformWeapon.h"
#include "client/UnitPresentationTemplates.h"
#include "client/WeaponTemplates.h"
#include "combat/Ammo.h"
#include "combat/Combat.h"
#include "combat/SceneObstacle.h"
#include "combat/ShootWeapon.h"
#include "combat/Weapon.h"
#include "combat/match/CCHeroCommands.h"
#include "combat/match/Frame.h"
#include "combat/match/MatchStateHash.h"
#include "engine/AnimationController.h"
#include "engine/AnimatorSetup.h"
#include "engine/Engine.h"
#include "engine/Material.h"
#include "engine/Renderer.h"
#include "engine/Resources.h"
#include "foundation/OrbUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using presentation_test::TestWeaponHolder;
using presentation_test::WeaponFixture;
using Level = Util::LogLevel;

engine::Resources& Res() {
    return engine::Engine::Current().GetResources();
}

// The pool is asked for with the template and a play time. The tests pass the same play time for
// an effect throughout: 0.5 for the muzzle effect, kHitEffectPlayTime for hits.
engine::Handle<EffectCacher> Effects(std::string_view path, float playTime) {
    return EffectCacher::GetCacher(Res().LoadPrefab(path), playTime);
}

// Pools of combat objects are found by the presentation component on the prefab's root. An unknown
// path passes null on to GetCacher().
engine::Handle<CombatObjectCacher> Objects(std::string_view path) {
    const auto root = Res().LoadPrefab(path);
    return CombatObjectCacher::GetCacher(root ? root->GetComponent<PerformCombatObject>() : nullptr);
}

engine::Handle<AudioCacher> Sounds(std::string_view path) {
    const auto root = Res().LoadPrefab(path);
    return AudioCacher::GetCacher(root ? root->GetComponent<engine::SoundSource>() : nullptr);
}

// A fire button that tests press and release.
class TestFireInput final : public CombatInput {
public:
    engine::Vector2 移动方向() const override { return {}; }
    // The only input a test can change. The others report no movement, no reload and no pick-up,
    // so whatever CheckInput() adds comes from the fire button.
    bool 射击() const override { return fire; }
    bool 换弹匣() const override { return false; }
    bool 拾取武器() const override { return false; }
    bool fire = false;
};

// Adds one armed hero to the weapon fixture. Nearly all tests start with ArmFirst(), which leaves
// the simulation's weapon in `weapon` and its presentation in `shown`; then they act on one of the
// two and count used copies in the pools. The pools are counted because each visible effect, shot,
// case and sound is a copy taken from one.
class WeaponPresentationTest : public WeaponFixture {
protected:
    // The first hero, armed with a new weapon of `type`; the followed object at the hero.
    void ArmFirst(WeaponType type) {
        // Two heroes, so that tests about hits have another hero besides the armed one.
        StartMatch(2);
        hero = Heroes().front();
        weapon = Arm(hero, type);
        ASSERT_TRUE(weapon);
        shown = PerformOf<PerformShootWeapon>(*weapon);
        ASSERT_TRUE(shown);
        // Effects show only near the followed object, so it is placed on the hero. The position is
        // set once; a test that moves it away has to bring it back itself.
        follow->GetTransform().SetPosition(OrbUtil::Convert(hero->position()));
    }

    CSRef<Hero> hero;
    CSRef<ShootWeapon> weapon;
    engine::Handle<PerformShootWeapon> shown;
};

TEST_F(WeaponPresentationTest, AShotShowsItsMuzzleEffectAndAmmunitionWhichWalksThePathAndGoesBack) {
    ArmFirst(WeaponType::Revolver);
    const auto muzzle = Effects("Effects/MuzzleOur", 0.5f);
    const auto ammo = Objects("Ammo/BulletOur");
    ASSERT_TRUE(weapon->Shoot(Fix64Vector2(Fix64::One, Fix64::Zero)));
    EXPECT_EQ(muzzle->usedCount(), 1u);
    ASSERT_EQ(ammo->usedCount(), 1u);
    // Searches the objects of the combat for the bullet just fired, since Shoot() only tells
    // whether the shot took place. Without one the result is an empty reference, caught by the
    // check below.
    const CSRef<Ammo> bullet = [&] {
        for (const CSRef<CombatObject>& cobj : match->combat()->combatObjects()) {
            if (CSRef<Ammo> a = CSDynamicCast<Ammo>(cobj)) {
                return a;
            }
        }
        return CSRef<Ammo>();
    }();
    ASSERT_TRUE(bullet);
    const auto view = PerformOf<PerformSingleFly>(*bullet);
    ASSERT_TRUE(view);
    // Its own copy of the visual shows.
    ASSERT_TRUE(view->ammoPerform());
    EXPECT_TRUE(view->ammoPerform()->IsActiveInHierarchy());
    // Taken before the first step, as the starting point for the comparison of x; the shot goes
    // along +x.
    const engine::Vector3 start = view->GetTransform().GetPosition();
    Drive(3);
    // The view moved forward along x, never beyond what the simulation reported.
    if (bullet) {
        EXPECT_GT(view->GetTransform().GetPosition().x, start.x);
        EXPECT_LE(view->GetTransform().GetPosition().x, OrbUtil::Convert(bullet->position()).x + 1e-3f);
    }
    // Runs until the bullet has ended and its view is back in the pool. The limit makes a view
    // that never returns fail the next check instead of hanging the test.
    for (int i = 0; i < 400 && ammo->usedCount() > 0; ++i) {
        Drive(1);
    }
    EXPECT_EQ(ammo->usedCount(), 0u);
    // A view in the pool must not hold on to the ammunition it showed.
    EXPECT_FALSE(view->ammo());
}

TEST_F(WeaponPresentationTest, BeyondThirtyFiveUnitsNoMuzzleEffectOrCaseShowsButTheAmmunitionDoes) {
    ArmFirst(WeaponType::Rifle); // muzzle effect and case per ammunition
    const auto muzzle = Effects("Effects/MuzzleOur", 0.5f);
    const auto cases = Objects("Weapons/BulletCasings");
    const auto ammo = Objects("Ammo/BulletOur");
    // 36 units along x is just past the limit of 35, so the test fails if the limit grows by
    // little more than one unit.
    follow->GetTransform().SetPosition(OrbUtil::Convert(hero->position()) +
                                       engine::Vector3{36.0f, 0.0f, 0.0f});
    ASSERT_TRUE(weapon->Shoot(Fix64Vector2(Fix64::One, Fix64::Zero)));
    EXPECT_EQ(muzzle->usedCount(), 0u);
    EXPECT_EQ(cases->usedCount(), 0u);
    // The distance only suppresses the extras. The ammunition itself must still be shown, since it
    // may fly towards the followed object.
    EXPECT_EQ(ammo->usedCount(), 1u);

    follow->GetTransform().SetPosition(OrbUtil::Convert(hero->position()));
    Drive(40); // past the shot clock
    ASSERT_TRUE(weapon->Shoot(Fix64Vector2(Fix64::One, Fix64::Zero)));
    // The first shot left both counts at 0, so the one copy here belongs to the second shot. The
    // ammunition is not counted again, as the first bullet may or may not still be flying.
    EXPECT_EQ(muzzle->usedCount(), 1u);
    EXPECT_EQ(cases->usedCount(), 1u);
}

TEST_F(WeaponPresentationTest, AHitPlaysItsEffectAtTheHitPointAndANullOtherIsChecked) {
    ArmFirst(WeaponType::Revolver);
    const auto hits = Effects("Effects/HitOur", PerformAmmo::kHitEffectPlayTime);
    const auto obstacleSounds = Sounds("Sounds/HitObstacle");
    // The shot is only needed to get a bound ammunition view. The hits are then reported to that
    // view directly, so their point and target are known exactly.
    ASSERT_TRUE(weapon->Shoot(Fix64Vector2(Fix64::One, Fix64::Zero)));
    engine::Handle<PerformAmmo> view;
    for (const CSRef<CombatObject>& cobj : match->combat()->combatObjects()) {
        if (dynamic_cast<Ammo*>(cobj.get()) != nullptr) {
            view = PerformOf<PerformAmmo>(*cobj);
        }
    }
    ASSERT_TRUE(view);
    const Fix64Vector3 at = hero->position() + Fix64Vector3(Fix64::One, Fix64::Zero, Fix64::Zero);
    // A hit without another object must be accepted: it plays the effect at the point, but no
    // obstacle sound, since there is no obstacle to sound.
    view->OnHited(nullptr, Fix64Vector3(-Fix64::One, Fix64::Zero, Fix64::Zero), at);
    EXPECT_EQ(hits->usedCount(), 1u);
    EXPECT_EQ(obstacleSounds->usedCount(), 0u);
    // A hit on the hero hangs the effect under the hero's presentation.
    view->OnHited(hero, Fix64Vector3(-Fix64::One, Fix64::Zero, Fix64::Zero), at);
    // No frame has run since the first hit, so its effect is still playing and the count adds up
    // to two.
    EXPECT_EQ(hits->usedCount(), 2u);

    // Moves the followed object about 700 units away. The third hit must then take no further
    // effect from the pool.
    follow->GetTransform().SetPosition(engine::Vector3{500.0f, 0.0f, 500.0f});
    view->OnHited(nullptr, Fix64Vector3(-Fix64::One, Fix64::Zero, Fix64::Zero), at);
    EXPECT_EQ(hits->usedCount(), 2u); // too far away
}

TEST_F(WeaponPresentationTest, AskingForTheShotListenersTwiceShowsEachShotOnce) {
    ArmFirst(WeaponType::Revolver);
    // Equipping has already added the listeners once. If the calls added more, the single shot
    // below would show three muzzle effects instead of one.
    shown->CreatePreperform();
    shown->CreatePreperform();
    const auto muzzle = Effects("Effects/MuzzleOur", 0.5f);
    const auto ammo = Objects("Ammo/BulletOur");
    ASSERT_TRUE(weapon->Shoot(Fix64Vector2(Fix64::One, Fix64::Zero)));
    EXPECT_EQ(muzzle->usedCount(), 1u);
    EXPECT_EQ(ammo->usedCount(), 1u);
    // Dropping the weapon removes them: a weapon on the ground shows no shots.
    shown->DestroyPreperform();
    const std::size_t before = muzzle->usedCount();
    // The event is fired directly rather than through Shoot(), so the shot clock cannot be the
    // reason why nothing shows.
    weapon->onShootStart.Fire();
    EXPECT_EQ(muzzle->usedCount(), before);
}

TEST_F(WeaponPresentationTest, EquippingHangsTheWeaponAndSetsTheReloadSpeed) {
    ArmFirst(WeaponType::Revolver); // one hand
    const auto heroView = PerformOf<TestWeaponHolder>(*hero);
    ASSERT_TRUE(heroView);
    // The weapon hangs under the mount that fits its number of hands, and the animator's bool has
    // to agree with it: true for one hand, false for two.
    EXPECT_EQ(shown->GetGameObject()->GetParent(), heroView->oneHandMount());
    EXPECT_TRUE(heroView->weaponAnimator()->GetBool("OneOrTowHands"));
    // The animator gets the whole number that ChangeMagazineSpeed() makes of the weapon's reload
    // time, not the time itself.
    EXPECT_EQ(heroView->weaponAnimator()->GetInteger("ChangeMagazineSpeed"),
              shown->ChangeMagazineSpeed(weapon->changeMagazineCD()));

    const CSRef<ShootWeapon> rifle = Arm(hero, WeaponType::Rifle); // two hands
    const auto rifleShown = PerformOf<PerformShootWeapon>(*rifle);
    EXPECT_EQ(rifleShown->GetGameObject()->GetParent(), heroView->twoHandsMount());
    EXPECT_FALSE(heroView->weaponAnimator()->GetBool("OneOrTowHands"));
}

TEST_F(WeaponPresentationTest, TheHeroAnimatorSetUpHasEveryParameterThatEquippingAndReloadingSet) {
    ArmFirst(WeaponType::Revolver);
    const auto heroView = PerformOf<TestWeaponHolder>(*hero);
    ASSERT_TRUE(heroView);
    const auto animator = heroView->weaponAnimator();
    const auto setup = engine::Engine::Current().GetResources().Load<engine::AnimatorSetup>(
        UnitPresentationAssets::kHeroAnimator);
    ASSERT_TRUE(setup);
    // Puts the setup used for real heroes in place of the one the test holder came with, so the
    // parameters set below are looked up in the real one.
    animator->SetSetup(setup);
    animator->Play("Aim");
    // Capturing starts after the setup has been swapped, so only warnings caused by equipping and
    // reloading are counted.
    ConsoleCapture console;
    // The rifle turns the bool off and the revolver turns it on again, so the true below is the
    // result of a change and not a value left from before.
    const CSRef<ShootWeapon> rifle = Arm(hero, WeaponType::Rifle); // two hands, then back to one
    const CSRef<ShootWeapon> revolver = Arm(hero, WeaponType::Revolver);
    const auto revolverShown = PerformOf<PerformShootWeapon>(*revolver);
    ASSERT_TRUE(revolverShown);
    EXPECT_TRUE(animator->GetBool("OneOrTowHands"));
    EXPECT_EQ(animator->GetInteger("ChangeMagazineSpeed"),
              revolverShown->ChangeMagazineSpeed(revolver->changeMagazineCD()));
    host.Step();
    revolverShown->OnChangeMagazine();
    EXPECT_TRUE(animator->IsTriggerSet("ChangeMagazine"));
    // One frame lets the animator consume the trigger, after which the reload clip must run on the
    // layer for aiming.
    host.Step();
    EXPECT_EQ(animator->GetCurrentClip(animator->GetLayerIndex("PrepareAttack")), "ChangeMagazine");
    // Setting a parameter that the setup lacks gives a warning from AnimationController, so no
    // warning means that each name set here exists.
    EXPECT_EQ(console.Warnings("AnimationController"), 0);
}

TEST_F(WeaponPresentationTest, TheReloadSpeedRoundsHalvesUpAndAReloadTimeNotAboveZeroTakesTheMaximum) {
    ArmFirst(WeaponType::Revolver);
    struct Case {
        Fix64 cd;
        int speed;
    };
    // The expected speeds fit 10 divided by the reload time, rounded: 10 / 1.5 = 6.67 gives 7, 10
    // / 2 gives 5, and 10 / 4 = 2.5 goes up to 3. Zero and a negative time cannot be divided
    // sensibly and take the maximum.
    const Case cases[] = {{Fix64(3) / Fix64(2), 7},
                          {Fix64(2), 5},
                          {Fix64(4), 3},
                          {Fix64::Zero, PerformShootWeapon::kMaxChangeMagazineSpeed},
                          {-Fix64::One, PerformShootWeapon::kMaxChangeMagazineSpeed}};
    LogCapture log;
    for (const Case& c : cases) {
        EXPECT_EQ(shown->ChangeMagazineSpeed(c.cd), c.speed) << c.cd.AsFloat();
    }
    // Two of the times are not above zero, yet only one error is logged over the whole loop.
    EXPECT_EQ(log.Count(Level::错误, "换弹匣CD"), 1);
}

TEST_F(WeaponPresentationTest, AReloadPlaysItsSoundOncePerThirdOfASecondAndEjectsTheMagazinesCases) {
    ArmFirst(WeaponType::Revolver); // cases at the reload, as many as the magazine holds
    const auto heroView = PerformOf<TestWeaponHolder>(*hero);
    const auto sounds = Sounds("Sounds/ChangeMagazine");
    const auto cases = Objects("Weapons/BulletCasings");
    host.Step();
    shown->OnChangeMagazine();
    // The second reload comes in the same frame, so it lies within the third of a second in which
    // the sound may not start again.
    shown->OnChangeMagazine();
    EXPECT_EQ(sounds->usedCount(), 1u);
    EXPECT_TRUE(heroView->weaponAnimator()->IsTriggerSet("ChangeMagazine"));
    // Only the sound is held back. Each of the two reloads ejects a full magazine of cases, hence
    // twice the magazine size.
    EXPECT_EQ(cases->usedCount(), 2u * static_cast<std::size_t>(weapon->magazineAmmoNumber()));
    // Cases go back after their life time.
    for (int i = 0; i < 400 && cases->usedCount() > 0; ++i) {
        host.Step();
    }
    EXPECT_EQ(cases->usedCount(), 0u);
    // The sound may have ended during the loop, so its copy is looked for among both the used and
    // the free ones.
    EXPECT_GE(sounds->usedCount() + sounds->freeCount(), 1u);
}

TEST_F(WeaponPresentationTest, ADroppedWeaponSpinsAndBobsInItsEffectUntilItIsTakenAgain) {
    ArmFirst(WeaponType::Revolver);
    const CSRef<ShootWeapon> first = weapon;
    Arm(hero, WeaponType::Rifle); // the revolver drops at the hero's feet
    ASSERT_TRUE(first);
    ASSERT_TRUE(shown->dropped());
    ASSERT_TRUE(shown->dropEffect());
    // A weapon on the ground has left the hero's mount and has no parent, so it no longer moves
    // with the hero.
    EXPECT_FALSE(shown->GetGameObject()->GetParent());
    const engine::Quaternion before = shown->GetTransform().GetRotation();
    for (int i = 0; i < 30; ++i) {
        host.Step();
        const float y = shown->GetTransform().GetPosition().y;
        // The height swings around kBobLowest + kBobAmplitude, so it stays between kBobLowest and
        // two amplitudes above it. The small margin allows for float rounding.
        EXPECT_GE(y, PerformWeapon::kBobLowest - 1e-4f);
        EXPECT_LE(y, PerformWeapon::kBobLowest + 2.0f * PerformWeapon::kBobAmplitude + 1e-4f);
    }
    EXPECT_GT(engine::Quaternion::Angle(before, shown->GetTransform().GetRotation()), 1.0f);

    const auto dropEffects =
        EffectCacher::GetCacher(WeaponCommon::GetWeaponDropEffect(), PerformWeapon::kDropEffectPlayTime);
    // Kept now, because the weapon forgets its effect when it is taken up, and the test still has
    // to see where the effect went.
    const engine::Handle<engine::GameObject> effect = shown->dropEffect();
    hero->SetShootWeapon(first, hero->position());
    EXPECT_FALSE(shown->dropped());
    EXPECT_FALSE(shown->dropEffect());
    // The revolver's effect went back to its pool at once.
    EXPECT_EQ(effect->GetParent(), dropEffects->cacheTransform());
}

TEST_F(WeaponPresentationTest, HoldingFireAddsOneShotToBothFramesOnlyWhenBothHeroesMayShoot) {
    ArmFirst(WeaponType::Revolver);
    const auto heroView = PerformOf<TestWeaponHolder>(*hero);
    const auto input = engine::GameObject::Create("Input")->AddComponent<TestFireInput>();
    CombatInput::SetInstance(input);
    Frame frame;
    Frame preFrame;
    input->fire = true;
    // No prediction hero: nothing is sent.
    shown->CheckInput(frame, preFrame, 0.0, 0.0f);
    EXPECT_TRUE(frame.combatCommands.empty());
    // The same hero serves as its own prediction here, so both sides may shoot at the same time.
    heroView->preHero(hero);
    shown->CheckInput(frame, preFrame, 0.0, 0.0f);
    ASSERT_EQ(frame.combatCommands.size(), 1u);
    ASSERT_EQ(preFrame.combatCommands.size(), 1u);
    // Both frames must hold the very same command object, not two equal ones.
    EXPECT_EQ(frame.combatCommands.front(), preFrame.combatCommands.front());
    EXPECT_NE(std::dynamic_pointer_cast<CCShoot>(frame.combatCommands.front()), nullptr);
    input->fire = false;
    shown->CheckInput(frame, preFrame, 0.0, 0.0f);
    // The frame was not cleared after the last call, so one command means that the released button
    // added nothing.
    EXPECT_EQ(frame.combatCommands.size(), 1u);
    // The input is installed globally, so it is taken out again before the next test.
    CombatInput::SetInstance(nullptr);
}

TEST_F(WeaponPresentationTest, AnArrowInAHeroThatGoesWithoutDyingGoesBackToItsPool) {
    ArmFirst(WeaponType::Crossbow);
    const auto arrows = Objects("Ammo/ArrowOur");
    ASSERT_TRUE(weapon->Shoot(Fix64Vector2(Fix64::One, Fix64::Zero)));
    engine::Handle<PerformArrow> arrow;
    for (const CSRef<CombatObject>& cobj : match->combat()->combatObjects()) {
        if (dynamic_cast<Ammo*>(cobj.get()) != nullptr) {
            arrow = PerformOf<PerformArrow>(*cobj);
        }
    }
    ASSERT_TRUE(arrow);
    // The match has two heroes and the front one is armed, so the last one is the target; the
    // check below makes sure they differ.
    const CSRef<Hero> other = Heroes().back();
    ASSERT_NE(other, hero);
    const auto otherView = PerformOf<TestWeaponHolder>(*other);
    arrow->OnHited(other, Fix64Vector3(-Fix64::One, Fix64::Zero, Fix64::Zero), other->position());
    ASSERT_TRUE(arrow->stuck());
    // While it is stuck, the arrow is a child of the hero's presentation and moves with it. That
    // makes it depend on the hero's end.
    EXPECT_EQ(arrow->GetGameObject()->GetParent(), otherView->GetGameObject());
    // Destroyed without a death event, so the arrow must be listening for the end of the object
    // itself. Otherwise it would stay under a presentation that goes back to its own pool.
    other->Destroy();
    EXPECT_FALSE(arrow->stuck());
    EXPECT_EQ(arrows->usedCount(), 0u);
    EXPECT_NE(arrow->GetGameObject()->GetParent(), otherView->GetGameObject());
}

TEST_F(WeaponPresentationTest, AnArrowInAWallStaysItsTimeThenGoesBack) {
    ArmFirst(WeaponType::Crossbow);
    const auto arrows = Objects("Ammo/ArrowOur");
    ASSERT_TRUE(weapon->Shoot(Fix64Vector2(Fix64::One, Fix64::Zero)));
    engine::Handle<PerformArrow> arrow;
    for (const CSRef<CombatObject>& cobj : match->combat()->combatObjects()) {
        if (dynamic_cast<Ammo*>(cobj.get()) != nullptr) {
            arrow = PerformOf<PerformArrow>(*cobj);
        }
    }
    ASSERT_TRUE(arrow);
    // A hit without another object stands for the wall: the arrow stays where it is, and only its
    // own time can end the stay.
    arrow->OnHited(nullptr, Fix64Vector3(-Fix64::One, Fix64::Zero, Fix64::Zero), hero->position());
    ASSERT_TRUE(arrow->stuck());
    int frames = 0;
    // 1000 frames are well over the expected five seconds, so the limit only stops a run in which
    // the arrow never returns.
    while (arrows->usedCount() > 0 && frames < 1000) {
        host.Step();
        ++frames;
    }
    EXPECT_EQ(arrows->usedCount(), 0u);
    const float stayed = static_cast<float>(frames) * engine::Engine::Current().GetTime().GetDeltaTime();
    EXPECT_NEAR(stayed, 5.0f, 0.1f);
}

// The first bound ammunition presentation of the match, narrowed to T.
template <class T>
engine::Handle<T> FirstAmmoView(const CSRef<Combat>& combat) {
    for (const CSRef<CombatObject>& cobj : combat->combatObjects()) {
        if (dynamic_cast<Ammo*>(cobj.get()) != nullptr) {
            // A view of another type is passed over and the search goes on, so the result is the
            // first one that really is a T.
            if (auto view = PerformOf<T>(*cobj)) {
                return view;
            }
        }
    }
    return nullptr;
}

TEST_F(WeaponPresentationTest, ALaserLineRunsJustBelowTheShotAndThinsToNothingThenGoesBack) {
    ArmFirst(WeaponType::LaserGun);
    const auto lasers = Objects("Ammo/LaserOur");
    // One copy made ahead: the shot takes that one.
    lasers->AddCache(1, 1);
    lasers->DoOnceCache();
    ASSERT_EQ(lasers->freeCount(), 1u);
    // The pool holds exactly one copy, so its first child is the one the shot will take. Getting
    // hold of it beforehand lets the test watch the view to its end without going through the
    // ammunition.
    const auto laser = lasers->cacheTransform()->GetChild(0)->GetComponent<PerformLaser>();
    ASSERT_TRUE(weapon->Shoot(Fix64Vector2(Fix64::One, Fix64::Zero)));
    ASSERT_EQ(lasers->usedCount(), 1u);
    ASSERT_TRUE(laser);
    ASSERT_TRUE(laser->living());
    ASSERT_TRUE(laser->line());
    // Both ends lie at the same height, a hundredth below the shot, so the line is level. The end
    // point lies ahead along the view's own z.
    EXPECT_FLOAT_EQ(laser->line()->GetPosition(0).y, -0.01f);
    EXPECT_FLOAT_EQ(laser->line()->GetPosition(1).y, -0.01f);
    EXPECT_GT(laser->line()->GetPosition(1).z, 0.0f);
    float width = laser->line()->GetWidthMultiplier();
    int frames = 0;
    while (lasers->usedCount() > 0 && frames < 100) {
        host.Step();
        ++frames;
        // In the frame in which the copy goes back its width no longer counts, so the width is
        // compared only while the copy is in use. Within that time it has to shrink in every
        // single frame.
        if (lasers->usedCount() > 0) {
            EXPECT_LT(laser->line()->GetWidthMultiplier(), width);
            width = laser->line()->GetWidthMultiplier();
        }
    }
    EXPECT_EQ(lasers->usedCount(), 0u);
    // The line is also switched off, so a copy waiting in the pool draws nothing.
    EXPECT_FALSE(laser->line()->IsEnabled());
    const float lived = static_cast<float>(frames) * engine::Engine::Current().GetTime().GetDeltaTime();
    EXPECT_NEAR(lived, 0.15f, 0.05f);
}

TEST_F(WeaponPresentationTest, ASniperLineFadesOutOverItsStayThenGoesBack) {
    ArmFirst(WeaponType::SniperGun);
    const auto lines = Objects("Ammo/SniperBulletOur");
    // One copy made ahead: the shot takes that one.
    lines->AddCache(1, 1);
    lines->DoOnceCache();
    ASSERT_EQ(lines->freeCount(), 1u);
    // As with the laser, the only free copy is fetched before the shot takes it.
    const auto line = lines->cacheTransform()->GetChild(0)->GetComponent<PerformSniperBullet>();
    ASSERT_TRUE(line);
    ASSERT_TRUE(weapon->Shoot(Fix64Vector2(Fix64::One, Fix64::Zero)));
    ASSERT_EQ(lines->usedCount(), 1u);
    ASSERT_TRUE(line->living());
    ASSERT_TRUE(line->ammoPerform());
    const auto renderer = line->ammoPerform()->GetComponentInChildren<engine::Renderer>(true);
    ASSERT_TRUE(renderer);
    ASSERT_TRUE(renderer->GetMaterial());
    float alpha = renderer->GetMaterial()->GetColor().a;
    // The line starts fully opaque, so the fade below covers the whole range.
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    int frames = 0;
    while (lines->usedCount() > 0 && frames < 100) {
        host.Step();
        ++frames;
        if (lines->usedCount() > 0) {
            const float now = renderer->GetMaterial()->GetColor().a;
            EXPECT_LT(now, alpha);
            // As long as the copy is in use, the line must not be fully gone; it reaches its end
            // together with its return to the pool.
            EXPECT_GT(now, 0.0f);
            alpha = now;
        }
    }
    EXPECT_EQ(lines->usedCount(), 0u);
    EXPECT_FALSE(line->living());
    // The last alpha seen while in use is already close to zero, so the line does not vanish from
    // a visible state.
    EXPECT_LT(alpha, 0.1f);
    const float lived = static_cast<float>(frames) * engine::Engine::Current().GetTime().GetDeltaTime();
    // The time comes from the view's own field, so the test follows a changed stay. The margin of
    // 0.05 s is about three frames.
    EXPECT_NEAR(lived, line->弹线停留时间, 0.05f);
}

TEST_F(WeaponPresentationTest, AnAttenuatingPelletShrinksTowardsItsFrontEnd) {
    ArmFirst(WeaponType::Shotgun);
    ASSERT_TRUE(weapon->Shoot(Fix64Vector2(Fix64::One, Fix64::Zero)));
    const auto pellet = FirstAmmoView<PerformShotBullet>(match->combat());
    ASSERT_TRUE(pellet);
    pellet->OnAttenuate(Fix64::Half);
    const engine::Transform& visual = pellet->ammoPerform()->GetTransform();
    // With h as half the pellet's length, the centre moves to 0.5h and the halved pellet reaches
    // 0.5h further, so its front end is at h as before. Only the rear draws in.
    EXPECT_FLOAT_EQ(visual.GetLocalPosition().z, pellet->Z方向一半大小 * 0.5f);
    EXPECT_FLOAT_EQ(visual.GetLocalScale().x, 0.5f);
    // A copy taken again from its pool starts whole.
    pellet->GetFromCache();
    EXPECT_FLOAT_EQ(visual.GetLocalScale().x, 1.0f);
}

TEST_F(WeaponPresentationTest, TheContentHasEveryPathAndRefusesBareInstantsAndReloadTimesNotAboveZero) {
    // The untouched content must give no fault at all; the two parts below rely on this when they
    // attribute a fault to their own change.
    EXPECT_EQ(weapon_templates::CheckWeaponContent(Res()), std::vector<std::string>{});

    // A weapon whose ammunition is a bare instant shot (it never returns) is refused.
    Res().RegisterPrefab("Test/BareInstant", [](const engine::Handle<engine::GameObject>& root) {
        root->AddComponent<PerformSingleInstant>();
    });
    const auto revolver = PerformWeapon::LoadPerformWeapon(WeaponType::Revolver);
    const auto shootTemplate = engine::HandleCast<PerformShootWeapon>(revolver);
    // The template itself is changed, not a copy of it, and other tests use it too, so its
    // ammunition is remembered and put back.
    const engine::Handle<PerformAmmo> kept = shootTemplate->我方弹药;
    shootTemplate->我方弹药 = Res().LoadPrefab("Test/BareInstant")->GetComponent<PerformAmmo>();
    auto faults = weapon_templates::CheckWeaponContent(Res());
    ASSERT_FALSE(faults.empty());
    EXPECT_NE(faults.front().find("PerformSingleInstant"), std::string::npos) << faults.front();
    // Restored before the next check, so that the reload time is the only fault left to be found
    // there.
    shootTemplate->我方弹药 = kept;

    // A reload time of 0 is refused.
    const CSRef<Weapon> rifle = Weapon::GetWeaponTemplateByType(WeaponType::Rifle);
    auto* rifleShoot = dynamic_cast<ShootWeapon*>(rifle.get());
    const Fix64 cd = rifleShoot->changeMagazineCD();
    rifleShoot->MergeProperty("换弹匣CD", Fix64::Zero);
    faults = weapon_templates::CheckWeaponContent(Res());
    // The reload time is put back before any result is checked, so a failing check cannot leave
    // the shared template with a time of zero.
    rifleShoot->MergeProperty("换弹匣CD", cd);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults.front().find("换弹匣CD"), std::string::npos);
}

TEST_F(WeaponPresentationTest, AMissingTemplateLogsItsFullPath) {
    LogCapture log;
    EXPECT_FALSE(PerformWeapon::LoadPerformWeapon("NoSuchGun"));
    // The caller passes only the name, while the message has to show the path with its folder,
    // which is what one needs to find the missing template.
    EXPECT_EQ(log.Count(Level::错误, "非法resPath Weapons/NoSuchGun"), 1);
}

TEST_F(WeaponPresentationTest, PreloadingOnTemplatesFillsThePoolsOfWhatTheyShow) {
    PerformWeapon::CacheWeapon(WeaponType::Rifle, 1, 1);
    // addCount() tells how many copies have been asked for; they need not exist yet. One rifle
    // asks for 40 shots for each side, and its other pools get their own share: 40 hits, 20
    // obstacle sounds, 10 cases, 2 muzzle effects and 1 drop effect.
    EXPECT_EQ(Objects("Ammo/BulletOur")->addCount(), 40);
    EXPECT_EQ(Objects("Ammo/BulletEnemy")->addCount(), 40);
    EXPECT_EQ(Effects("Effects/HitOur", PerformAmmo::kHitEffectPlayTime)->addCount(), 40);
    EXPECT_EQ(Effects("Effects/MuzzleOur", 0.5f)->addCount(), 2);
    EXPECT_EQ(Sounds("Sounds/HitObstacle")->addCount(), 20);
    EXPECT_EQ(Objects("Weapons/BulletCasings")->addCount(), 10);
    EXPECT_EQ(EffectCacher::GetCacher(WeaponCommon::GetWeaponDropEffect(), PerformWeapon::kDropEffectPlayTime)
                  ->addCount(),
              1);
}

// Runs whole matches with every hero armed by the test. Play() gives one state hash per tick, so
// two runs can be compared tick by tick and not just by their outcome.
class WeaponMatchTest : public WeaponFixture {
protected:
    // Ten robots in two camps, each given a weapon kind in turn; `ticks` of play.
    std::vector<std::uint64_t> Play(bool withPresentation, int ticks) {
        std::vector<std::uint64_t> hashes;
        NewMatch();
        if (withPresentation) {
            // Done before the first frame, so that the heroes and their weapons are shown from the
            // moment they appear. Without it the match runs on the simulation alone.
            perform->Init();
        }
        match->Init(11);
        match->DriveFrame(RobotsFrame(10));
        int kind = static_cast<int>(WeaponType::Revolver);
        for (const CSRef<Hero>& h : Heroes()) {
            Arm(h, static_cast<WeaponType>(kind));
            // Steps to the next kind and wraps after the last one: GuardShotgun % GuardShotgun is
            // 0, and adding 1 starts again at kind 1. The value 0 is never given out.
            kind = kind % static_cast<int>(WeaponType::GuardShotgun) + 1;
        }
        auto empty = std::make_shared<Frame>();
        for (int i = 0; i < ticks; ++i) {
            match->DriveFrame(empty);
            if (withPresentation) {
                host.Step();
            }
            // Taken after the engine frame, so a change made by a weapon's presentation would be
            // part of the hash.
            hashes.push_back(MatchStateHash(*match));
        }
        // Ends this match completely, so that the next Play() begins with a new one and no weapon
        // of this run is left over.
        holder->Destroy();
        holder.reset();
        return hashes;
    }

    // Runs a routine to its end with one engine frame per pause, and returns the number of pauses.
    int RunToEnd(CSRoutine routine) {
        int pauses = 0;
        while (routine.MoveNext()) {
            ++pauses;
            host.Step();
        }
        return pauses;
    }
};

TEST_F(WeaponMatchTest, AWholeMatchOfEveryWeaponAfterPreloadingNeedsNoExtraCopyAndChangesNothing) {
    RunToEnd(PerformCombat::PreLoading());
    // The log is captured only after preloading, so the messages checked below all come from the
    // match itself.
    LogCapture log;
    const std::vector<std::uint64_t> shown = Play(true, 1200);
    for (const LogCapture::Event& event : log.events()) {
        // A pool that runs out of prepared copies reports it with this text. None may appear, so
        // the amounts planned by preloading are enough for every weapon kind at once.
        EXPECT_EQ(event.text.find("Cache 不足"), std::string::npos) << event.text;
    }
    PerformCombat::CacheAll();
    // With everything sent back, a copy still counted as used would be a shot, case or effect that
    // lost its way to the pool.
    EXPECT_EQ(CombatObjectCacher::UsedCountOfAll(), 0u);
    EXPECT_EQ(EffectCacher::UsedCountOfAll(), 0u);
    const std::vector<std::uint64_t> plain = Play(false, 1200);
    // Equal hashes at each of the 1200 ticks mean that shots, cases, reloads and dropped weapons
    // on screen left no trace in the simulation.
    EXPECT_EQ(shown, plain);
}

} // namespace
