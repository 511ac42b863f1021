// The sniper gun's input over a real match: the first press opens the scope and sends nothing, shots
// only more than 0.5 s after opening, the aim direction at most every 0.05 s in the real frame only,
// the aim point held inside the aim radius, the shot's snap to an enemy under the line of sight, and
// the end of the aiming mode when the scope overlay is hidden.

#include "combat/SniperGun.h"

#include "WeaponTestSupport.h"
#include "client/CombatInput.h"
#include "client/CombatWindows.h"
#include "client/MyGamePlayer.h"
#include "client/PerformCombat.h"
#include "client/PerformSniperGun.h"
#include "client/SmoothRotate.h"
#include "client/SniperTarget.h"
#include "combat/ShootWeapon.h"
#include "combat/match/CCHeroCommands.h"
#include "combat/match/Frame.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "foundation/OrbUtil.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using presentation_test::TestWeaponHolder;
using presentation_test::WeaponFixture;

class FireInput final : public CombatInput {
public:
    engine::Vector2 移动方向() const override { return {}; }
    bool 射击() const override { return fire; }
    bool 换弹匣() const override { return false; }
    bool 拾取武器() const override { return false; }
    bool fire = false;
};

// The scope overlay as the sniper gun reaches it through the windows' hooks: open or not, and when.
struct TestScope {
    bool shown = false;
    float openedAt = 0.0f;

    void Install() {
        auto& hooks = CombatWindows::hooks();
        hooks.isSniperMirrorShown = [this] {
            return shown;
        };
        hooks.showSniperMirror = [this] {
            shown = true;
            openedAt = engine::Engine::Current().GetTime().GetTime();
        };
        hooks.sniperMirrorOpenTime = [this] {
            return openedAt;
        };
        hooks.hideSniperMirror = [this] {
            shown = false;
        };
    }
    static void Remove() {
        auto& hooks = CombatWindows::hooks();
        hooks.isSniperMirrorShown = nullptr;
        hooks.showSniperMirror = nullptr;
        hooks.sniperMirrorOpenTime = nullptr;
        hooks.hideSniperMirror = nullptr;
    }
};

template <class T>
int CountOf(const Frame& frame) {
    int n = 0;
    for (const auto& cc : frame.combatCommands) {
        n += std::dynamic_pointer_cast<T>(cc) != nullptr ? 1 : 0;
    }
    return n;
}

class SniperGunTest : public WeaponFixture {
protected:
    void SetUp() override {
        WeaponFixture::SetUp();
        StartMatch(2, true);
        me = MyGamePlayer::Create(PlayerId(77), "", 0);
        hero = Heroes().front();
        enemy = Heroes().back();
        ASSERT_NE(hero->campId(), enemy->campId());
        weapon = Arm(hero, WeaponType::SniperGun);
        gun = PerformOf<PerformSniperGun>(*weapon);
        ASSERT_TRUE(gun);
        PerformOf<TestWeaponHolder>(*hero)->preHero(hero);
        input = engine::GameObject::Create("Input")->AddComponent<FireInput>();
        CombatInput::SetInstance(input);
        const auto cameraObject = engine::GameObject::Create("Camera");
        cameraObject->GetTransform().SetPosition(OrbUtil::Convert(hero->position()) +
                                                 engine::Vector3{0.0f, 30.0f, -5.0f});
        perform->combatCamera(cameraObject->AddComponent<engine::Camera>());
        target = SniperTarget::Create();
        scope.Install();
    }
    void TearDown() override {
        CombatInput::SetInstance(nullptr);
        TestScope::Remove();
        if (me) {
            me->Destroy();
        }
        WeaponFixture::TearDown();
    }
    // One input poll and one rendered frame.
    void Poll() {
        frame = Frame();
        preFrame = Frame();
        gun->CheckInput(frame, preFrame, 0.0, 0.0f);
        host.Step();
    }

    CSRef<MyGamePlayer> me;
    CSRef<Hero> hero;
    CSRef<Hero> enemy;
    CSRef<ShootWeapon> weapon;
    engine::Handle<PerformSniperGun> gun;
    engine::Handle<FireInput> input;
    engine::Handle<SniperTarget> target;
    TestScope scope;
    Frame frame;
    Frame preFrame;
};

TEST_F(SniperGunTest, TheFirstPressOpensTheScopeAndShotsFollowOnlyAfterHalfASecond) {
    input->fire = true;
    Poll();
    EXPECT_TRUE(frame.combatCommands.empty());
    EXPECT_TRUE(CombatWindows::IsSniperMirrorShown());
    EXPECT_TRUE(me->enableAnyMove());
    // The aim circle shows the gun's radius.
    ASSERT_EQ(SniperTarget::instance(), target);
    EXPECT_TRUE(target->瞄准范围->IsActiveSelf());
    EXPECT_FLOAT_EQ(target->瞄准范围->GetTransform().GetLocalScale().x,
                    2.0f * CSDynamicCast<SniperGun>(weapon)->aimRadius().AsFloat());
    EXPECT_FLOAT_EQ(target->瞄准范围->GetTransform().GetPosition().y, 0.1f);
    const float opened = CombatWindows::SniperMirrorOpenTime();
    int shots = 0;
    float firstShotAt = -1.0f;
    for (int i = 0; i < 60 && shots == 0; ++i) {
        const float now = engine::Engine::Current().GetTime().GetTime();
        Poll();
        shots = CountOf<CCShootToPosition>(frame);
        if (shots > 0) {
            firstShotAt = now;
            EXPECT_EQ(CountOf<CCShootToPosition>(preFrame), 1);
        }
    }
    ASSERT_EQ(shots, 1);
    EXPECT_GT(firstShotAt - opened, PerformSniperGun::kOpenDelaySeconds);
    EXPECT_LT(firstShotAt - opened, PerformSniperGun::kOpenDelaySeconds + 0.05f);
}

TEST_F(SniperGunTest, TheAimStaysInsideItsRadiusAndItsDirectionGoesOutAtMostEveryTwentiethOfASecond) {
    input->fire = true;
    Poll();
    input->fire = false;
    const auto aim = me->anyMove();
    ASSERT_TRUE(aim);
    const engine::Vector3 center = OrbUtil::Convert(hero->position());
    const float radius = CSDynamicCast<SniperGun>(weapon)->aimRadius().AsFloat();
    aim->GetTransform().SetPosition(center + engine::Vector3{radius * 3.0f, 0.0f, 0.0f});
    host.Step();
    const engine::Vector3 held = aim->GetTransform().GetPosition() - center;
    EXPECT_NEAR(std::hypot(held.x, held.z), radius, 1e-3f);

    int lookAts = 0;
    for (int i = 0; i < 12; ++i) { // 0.2 s with the aim moving every frame
        aim->GetTransform().SetPosition(center +
                                        engine::Vector3{0.0f, 0.0f, 0.1f * static_cast<float>(i + 1)});
        host.Step();
        frame = Frame();
        preFrame = Frame();
        gun->CheckInput(frame, preFrame, 0.0, 0.0f);
        lookAts += CountOf<CCLookAt>(frame);
        EXPECT_EQ(CountOf<CCLookAt>(preFrame), 0);
    }
    EXPECT_GE(lookAts, 3);
    EXPECT_LE(lookAts, 5);
    // A resting aim sends nothing once what was waiting went out.
    for (int i = 0; i < 5; ++i) {
        host.Step();
    }
    frame = Frame();
    gun->CheckInput(frame, preFrame, 0.0, 0.0f);
    for (int i = 0; i < 6; ++i) {
        Poll();
        EXPECT_EQ(CountOf<CCLookAt>(frame), 0);
    }
}

TEST_F(SniperGunTest, TheHeroViewTurnsWithTheAimWhileTheScopeIsOpen) {
    const auto rotate = PerformOf<TestWeaponHolder>(*hero)->GetGameObject()->AddComponent<SmoothRotate>();
    input->fire = true;
    Poll();
    input->fire = false;
    const auto aim = me->anyMove();
    ASSERT_TRUE(aim);
    const engine::Vector3 center = OrbUtil::Convert(hero->position());
    const float reach = 0.5f * CSDynamicCast<SniperGun>(weapon)->aimRadius().AsFloat();
    // Aim points on the ground and the yaw they turn the view to, the short way round.
    const struct {
        engine::Vector3 offset;
        float yaw;
    } cases[] = {
        {{0.0f, 0.0f, reach}, 90.0f}, {{-reach, 0.0f, 0.0f}, 180.0f}, {{0.0f, 0.0f, -reach}, 270.0f}};
    for (const auto& c : cases) {
        aim->GetTransform().SetPosition(center + c.offset);
        for (int i = 0; i < 30; ++i) { // half a second: more than a half turn at the aim's speed
            host.Step();
        }
        EXPECT_NEAR(rotate->CurrentAngle(), c.yaw, 1.0f) << "aim towards " << c.yaw;
        EXPECT_NEAR(rotate->lastToAngle(), c.yaw, 1.0f);
    }
    // The view turns only while aiming: with the scope closed the aim point no longer leads it.
    CombatWindows::HideSniperMirror();
    host.Step();
    aim->GetTransform().SetPosition(center + engine::Vector3{reach, 0.0f, 0.0f});
    for (int i = 0; i < 30; ++i) {
        host.Step();
    }
    EXPECT_NEAR(rotate->CurrentAngle(), 270.0f, 1.0f);
}

TEST_F(SniperGunTest, AShotSnapsToAnEnemyUnderTheLineOfSightAndLooksThroughAllies) {
    input->fire = true;
    Poll();
    const auto aim = me->anyMove();
    const auto enemyView = PerformOf<TestWeaponHolder>(*enemy);
    const auto allyView = PerformOf<TestWeaponHolder>(*hero);
    // The enemy stands a little before the aim point, seen from the camera.
    const engine::Vector3 spot = OrbUtil::Convert(hero->position()) + engine::Vector3{4.0f, 0.0f, 0.0f};
    enemyView->GetTransform().SetPosition(spot + engine::Vector3{0.0f, 0.0f, 0.0f});
    aim->GetTransform().SetPosition(spot + engine::Vector3{0.0f, 0.0f, 0.5f});
    const engine::Vector3 snapped = gun->GetAttackPosition();
    EXPECT_FLOAT_EQ(snapped.x, spot.x);
    EXPECT_FLOAT_EQ(snapped.z, spot.z);
    EXPECT_FLOAT_EQ(snapped.y, 0.0f);
    // Only the ally under the line: the aim point itself.
    enemyView->GetTransform().SetPosition(spot + engine::Vector3{100.0f, 0.0f, 0.0f});
    allyView->GetTransform().SetPosition(spot);
    const engine::Vector3 through = gun->GetAttackPosition();
    EXPECT_FLOAT_EQ(through.x, aim->GetTransform().GetPosition().x);
    EXPECT_FLOAT_EQ(through.z, aim->GetTransform().GetPosition().z);
}

TEST_F(SniperGunTest, HidingTheOverlayEndsTheAimingMode) {
    input->fire = true;
    Poll();
    ASSERT_TRUE(me->enableAnyMove());
    CombatWindows::HideSniperMirror();
    host.Step();
    EXPECT_FALSE(me->enableAnyMove());
    EXPECT_FALSE(gun->aiming());
    EXPECT_FALSE(target->瞄准范围->IsActiveSelf());
}

} // namespace
