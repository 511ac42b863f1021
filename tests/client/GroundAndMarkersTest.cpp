// Shadows, markers and followers of the presentation: the planar shadow's projection and its update
// only when the root moves, blob shadows kept on the ground, the health-pack presentation, the
// flip-book, the billboards, and the target ring without a local hero.

#include "PresentationTestSupport.h"
#include "client/Billboard.h"
#include "client/CombatObjectCacher.h"
#include "client/GroundShadows.h"
#include "client/OrbSyncTransform.h"
#include "client/PerformCombat.h"
#include "client/PerformHPBag.h"
#include "client/SequenceAnimation.h"
#include "client/TargetCircle.h"
#include "client/UnitPresentationTemplates.h"
#include "combat/Combat.h"
#include "combat/HPBag.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "foundation/LogCapture.h"
#include "foundation/OrbUtil.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

namespace {

using presentation_test::MatchFixture;

constexpr float kFrame = engine::TestHost::kFrameTime;

// Compares each axis on its own with a tolerance of 1e-4; the label tells which check failed.
void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// M * (p, 1), divided by w.
engine::Vector3 Project(const engine::Matrix4x4& m, engine::Vector3 p) {
    // A projective matrix is only fixed up to a common factor, so the raw components mean nothing
    // until the fourth has divided them.
    float out[4];
    for (int r = 0; r < 4; ++r) {
        out[r] = m(r, 0) * p.x + m(r, 1) * p.y + m(r, 2) * p.z + m(r, 3);
    }
    return {out[0] / out[3], out[1] / out[3], out[2] / out[3]};
}

TEST(PlaneShadowTest, TheDefaultLightFlattensPointsOntoTheGroundAlongItsDirection) {
    // The plane is y = 0.01 and the light leans 3 along x for every 4 of height. A point h above
    // the plane therefore lands 0.75 h towards -x: at height 4.01, h is 4 and x goes from 1 to -2.
    // A point on the plane stays where it is.
    const engine::Matrix4x4 m =
        PlaneShadow::GenPlaneShadowMat({0.0f, 1.0f, 0.0f, -0.01f}, {3.0f, 4.0f, 0.0f, 0.0f});
    const struct {
        engine::Vector3 point;
        engine::Vector3 shadow;
    } cases[] = {
        {{0.0f, 0.01f, 0.0f}, {0.0f, 0.01f, 0.0f}},
        {{0.0f, 2.01f, 0.0f}, {-1.5f, 0.01f, 0.0f}},
        {{1.0f, 4.01f, -2.0f}, {-2.0f, 0.01f, -2.0f}},
    };
    for (const auto& c : cases) {
        ExpectNear(Project(m, c.point), c.shadow, "projected");
    }
}

TEST(PlaneShadowTest, TheMatrixFollowsTheRootAndIsWorkedOutOnlyWhenTheRootMoves) {
    engine::TestHost host;
    const auto root = engine::GameObject::Create("Unit");
    const auto body = engine::GameObject::Create("Body", root);
    const auto renderer = body->AddComponent<engine::ShapeRenderer>();
    // Two materials, so that PlaneShadowMatIndex = 1 has to pick the shadow's and not the body's.
    renderer->SetSharedMaterials(
        {std::make_shared<engine::Material>("Body"), std::make_shared<engine::Material>("Shadow")});
    const auto shadow = body->AddComponent<PlaneShadow>();
    shadow->PlaneShadowMatIndex = 1;
    shadow->RootTransform = root;
    // With the root here, the local point (0, 2.01, 0) is at (2, 2.01, 1) in the world and its
    // shadow falls at (0.5, 0.01, 1). The matrix thus has to include the root's placement, not
    // just the flattening.
    root->GetTransform().SetPosition({2.0f, 0.0f, 1.0f});
    host.Step();
    const auto material = renderer->GetMaterial(1);
    ASSERT_TRUE(material->GetMatrix(PlaneShadow::kShadowMat));
    // A point 2 units above the root's origin, in the root's space.
    ExpectNear(Project(*material->GetMatrix(PlaneShadow::kShadowMat), {0.0f, 2.01f, 0.0f}),
               {2.0f - 1.5f, 0.01f, 1.0f}, "under the root");
    const auto color = material->GetVector(PlaneShadow::kShadowColor);
    ASSERT_TRUE(color);
    EXPECT_FLOAT_EQ(color->w, 0.3f);

    // Written again only when the root moves or turns.
    material->SetMatrix(PlaneShadow::kShadowMat, engine::Matrix4x4::Identity());
    // The identity written above is a marker: a component that rewrote its matrix each frame would
    // replace it during this step, although the root has not moved.
    host.Step();
    EXPECT_EQ(*material->GetMatrix(PlaneShadow::kShadowMat), engine::Matrix4x4::Identity());
    // One unit along x is enough to have the marker replaced, and the projected point moves by the
    // same unit.
    root->GetTransform().SetPosition({3.0f, 0.0f, 1.0f});
    host.Step();
    ExpectNear(Project(*material->GetMatrix(PlaneShadow::kShadowMat), {0.0f, 2.01f, 0.0f}),
               {3.0f - 1.5f, 0.01f, 1.0f}, "after the move");
}

// All three shadows are children without an offset, so plain inheritance would lift them to y =
// 1.5 and tilt them with the parent. They must keep its x and z but take a fixed height and their
// own rotation rule.
TEST(BlobShadowTest, BlobShadowsStayOnTheGroundUnderTheirParent) {
    engine::TestHost host;
    const auto parent = engine::GameObject::Create("Pack");
    const auto circle = engine::GameObject::Create("Circle", parent);
    circle->GetTransform().SetLocalRotation(engine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
    circle->AddComponent<CircleShadow>();
    const auto square = engine::GameObject::Create("Square", parent);
    square->AddComponent<SquareShadow>();
    const auto turning = engine::GameObject::Create("Turning", parent);
    turning->AddComponent<CircleShadow>()->rotationEnable = true;

    parent->GetTransform().SetPosition({4.0f, 1.5f, -2.0f});
    parent->GetTransform().SetRotation(engine::Quaternion::Euler(30.0f, 45.0f, 10.0f));
    host.Step();
    ExpectNear(circle->GetTransform().GetPosition(), {4.0f, 0.01f, -2.0f}, "circle");
    // The square lies at half the circle's height, 0.005 against 0.01.
    ExpectNear(square->GetTransform().GetPosition(), {4.0f, 0.005f, -2.0f}, "square");
    // Without rotationEnable the circle keeps its own rotation; with it, it only turns about the vertical.
    EXPECT_LT(engine::Quaternion::Angle(circle->GetTransform().GetRotation(),
                                        engine::Quaternion::Euler(90.0f, 0.0f, 0.0f)),
              0.01f);
    // A level forward and a vertical up show that the parent's pitch and roll are gone; the yaw is
    // left unchecked.
    EXPECT_NEAR(turning->GetTransform().GetForward().y, 0.0f, 1e-5f);
    EXPECT_NEAR(turning->GetTransform().GetUp().y, 1.0f, 1e-5f);
}

TEST(SequenceAnimationTest, FramesRunLeftToRightTopToBottomAndANewPlayStartsAgain) {
    engine::TestHost host;
    const auto object = engine::GameObject::Create("FlipBook");
    const auto renderer = object->AddComponent<engine::SpriteRenderer>();
    const auto flipBook = object->AddComponent<SequenceAnimation>();
    // A sheet of 4 x 2 = 8 frames at 8 per second gives each frame 0.125 s, which is the step used
    // below.
    flipBook->横排数量 = 4;
    flipBook->竖排数量 = 2;
    flipBook->每秒播放数量 = 8.0f;
    host.Step(0.0f); // started: frame 0
    const auto material = renderer->GetMaterial();
    EXPECT_EQ(material->GetTextureScale(), engine::Vector2(0.25f, 0.5f));
    // Texture v grows upwards, so the top row starts at 0.5 and the bottom row at 0. Frame 5 is
    // column 1 of the bottom row, hence (0.25, 0).
    EXPECT_EQ(material->GetTextureOffset(), engine::Vector2(0.0f, 0.5f));
    host.Step(4, 0.125f);
    EXPECT_EQ(material->GetTextureOffset(), engine::Vector2(0.0f, 0.0f)); // frame 4
    host.Step(1, 0.125f);
    EXPECT_EQ(material->GetTextureOffset(), engine::Vector2(0.25f, 0.0f)); // frame 5
    // A new play replaces the running one: frame 0, then frame 1 one frame time later, not two.
    flipBook->Play();
    // Read without a step in between: Play shows frame 0 within the call itself.
    EXPECT_EQ(material->GetTextureOffset(), engine::Vector2(0.0f, 0.5f));
    host.Step(1, 0.125f);
    EXPECT_EQ(material->GetTextureOffset(), engine::Vector2(0.25f, 0.5f));
    // Without looping the last frame stays.
    host.Step(10, 0.125f);
    // Ten steps from frame 1 go past the end of the sheet; the picture must rest on frame 7,
    // column 3 of the bottom row.
    EXPECT_EQ(material->GetTextureOffset(), engine::Vector2(0.75f, 0.0f));
    EXPECT_FALSE(flipBook->isPlaying());
}

TEST(BillboardTest, TheSpriteFacesTheCameraWithItsUpAlongTheFollowedDirectionOnScreen) {
    engine::TestHost host;
    const auto performObject = engine::GameObject::Create("PerformCombat");
    const auto perform = performObject->AddComponent<PerformCombat>();
    const auto cameraObject = engine::GameObject::Create("Camera");
    cameraObject->GetTransform().SetPosition({0.0f, 10.0f, 0.0f});
    cameraObject->GetTransform().SetRotation(engine::Quaternion::Euler(90.0f, 0.0f, 0.0f)); // looks down
    // The billboards are given no camera of their own; the one set here is the view they are
    // checked against.
    perform->combatCamera(cameraObject->AddComponent<engine::Camera>());

    const auto bullet = engine::GameObject::Create("Bullet");
    // The flight direction lies in the screen plane of a camera looking straight down, so its
    // on-screen direction is +x itself and the expected up needs no foreshortening.
    bullet->GetTransform().SetRotation(engine::Quaternion::LookRotation({1.0f, 0.0f, 0.0f})); // flies to +x
    const auto sprite = engine::GameObject::Create("Sprite");
    const auto billboard = sprite->AddComponent<Billboard>();
    billboard->followTransform = bullet;
    // Called directly, so the sprite is checked before any host frame has run.
    billboard->Step();
    ExpectNear(sprite->GetTransform().GetForward(), {0.0f, 1.0f, 0.0f}, "faces the camera");
    ExpectNear(sprite->GetTransform().GetUp(), {1.0f, 0.0f, 0.0f}, "up along the flight");

    const auto flat = engine::GameObject::Create("Flat");
    flat->AddComponent<BillboardFollowDir>();
    host.Step();
    ExpectNear(flat->GetTransform().GetForward(), {0.0f, 1.0f, 0.0f}, "parallel to the screen");
}

TEST(TargetCircleTest, WithoutALocalHeroTheRingIsOutOfView) {
    engine::TestHost host;
    // No match and no player are set up, so there is no hero to follow and the step must leave the
    // ring at its hidden position.
    const auto ring = CreateTargetCircle();
    host.Step();
    EXPECT_EQ(ring->GetTransform().GetPosition(), TargetCircle::kHiddenPosition);
}

class HPBagPresentationTest : public MatchFixture {
protected:
    // The order matters: the PerformCombat component has to exist before its instance is used, and
    // the templates are registered before InitResources. The static caches are emptied before the
    // match starts, so the pool counts in the tests begin from nothing.
    void SetUp() override {
        MatchFixture::SetUp();
        engine::GameObject::Create("PerformCombat")->AddComponent<PerformCombat>();
        RegisterUnitPresentationTemplates(host.GetEngine().GetResources());
        PerformCombat::ClearCreateCombatObject();
        PerformCombat::ClearCreateCache();
        PerformHPBag::InitResources();
        NewMatch();
        PerformCombat::instance()->Init();
        match->Init(5);
    }
    // The caches are static and would carry over into the next test. Copies still on show are put
    // away first, then the caches are cleared, and the base fixture is taken down last.
    void TearDown() override {
        PerformCombat::CacheAll();
        PerformCombat::ClearCreateCombatObject();
        PerformCombat::ClearCreateCache();
        MatchFixture::TearDown();
    }
    CSRef<HPBag> NewBag(HPBagType type, Fix64Vector3 at) {
        return HPBag::CreateHPBagByType(match->combat(), at, type);
    }
};

TEST_F(HPBagPresentationTest, ThePackIsShownWhereItIsHiddenWhilePickedUpAndShownAgainWhenRefreshed) {
    const CSRef<HPBag> bag = NewBag(HPBagType::SmallHPBag, Fix64Vector3(3, 0, 4));
    // No step has run since the pack was created: creating it in the match is enough to bind a
    // presentation to it.
    const auto shown = PerformOf<PerformHPBag>(*bag);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->GetTransform().GetPosition(), engine::Vector3(3.0f, 0.0f, 4.0f));
    EXPECT_TRUE(shown->hpBagObj()->IsActiveSelf());
    bag->position(Fix64Vector3(5, 0, 4));
    EXPECT_EQ(shown->GetTransform().GetPosition(), engine::Vector3(5.0f, 0.0f, 4.0f));
    // The pack's own position is followed at once, but its shadow is checked only after a frame
    // has run.
    host.Step();
    const auto children = shown->GetGameObject()->GetChildren();
    const auto shadow = std::find_if(children.begin(), children.end(),
                                     [](const auto& child) { return child->GetName() == "Shadow"; });
    ASSERT_NE(shadow, children.end());
    ExpectNear((*shadow)->GetTransform().GetPosition(), {5.0f, 0.01f, 4.0f}, "shadow");
    // The events are fired directly, so no hero is needed to pick the pack up.
    bag->onPickUp.Fire();
    EXPECT_FALSE(shown->hpBagObj()->IsActiveSelf());
    bag->onRefresh.Fire();
    EXPECT_TRUE(shown->hpBagObj()->IsActiveSelf());

    // Picked up when its pack goes: the pooled copy shows the next pack's bag.
    bag->onPickUp.Fire();
    const auto pool =
        CombatObjectCacher::GetCacher(PerformHPBag::LoadPerformHPBagByType(HPBagType::SmallHPBag));
    // Taken before Destroy, so the check is on the change: the copy must leave the used side and
    // appear on the free side.
    const std::size_t used = pool->usedCount();
    bag->Destroy();
    EXPECT_EQ(pool->usedCount(), used - 1);
    // With exactly one free copy, the next pack has to receive this one, which was put away with
    // its bag hidden. Reuse must therefore switch the bag on again.
    ASSERT_EQ(pool->freeCount(), 1u);
    const CSRef<HPBag> next = NewBag(HPBagType::SmallHPBag, Fix64Vector3(-1, 0, 0));
    ASSERT_EQ(PerformOf<PerformHPBag>(*next), shown);
    EXPECT_TRUE(shown->hpBagObj()->IsActiveSelf());
}

TEST_F(HPBagPresentationTest, TheBagSpinsAQuarterTurnPerSecondWhateverTheFrameRate) {
    const CSRef<HPBag> bag = NewBag(HPBagType::LargeHPBag, Fix64Vector3(0, 0, 0));
    const auto shown = PerformOf<PerformHPBag>(*bag);
    ASSERT_TRUE(shown);
    // The heading in degrees, zero towards +z and growing towards +x. It wraps at 180, so the
    // differences below hold only while the turn does not cross that line.
    const auto yaw = [&] {
        const engine::Vector3 f = shown->hpBagObj()->GetTransform().GetForward();
        return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    };
    const float start = yaw();
    // Half a second in 30 short frames, then half a second in 15 long ones: each must add 45
    // degrees, which a fixed angle per frame would not.
    host.Step(30, 1.0f / 60.0f);
    EXPECT_NEAR(yaw() - start, 45.0f, 0.05f);
    host.Step(15, 1.0f / 30.0f);
    EXPECT_NEAR(yaw() - start, 90.0f, 0.05f);
}

TEST_F(HPBagPresentationTest, ABindingOfAPackThatIsAlreadyShownIsRefusedAndTheCopyGoesBack) {
    const CSRef<HPBag> bag = NewBag(HPBagType::SmallHPBag, Fix64Vector3(0, 0, 0));
    const auto shown = PerformOf<PerformHPBag>(*bag);
    const auto pool =
        CombatObjectCacher::GetCacher(PerformHPBag::LoadPerformHPBagByType(HPBagType::SmallHPBag));
    const std::size_t used = pool->usedCount();
    LogCapture log;
    // The only copy is in use, so the refused call needs a second one. That copy ends up free
    // while the used count is unchanged, and the first binding stays intact.
    EXPECT_FALSE(PerformHPBag::CreatePerformHPBag(bag));
    EXPECT_EQ(log.Count(Util::LogLevel::错误, "已经被关联"), 1);
    EXPECT_EQ(PerformOf<PerformHPBag>(*bag), shown);
    EXPECT_EQ(pool->usedCount(), used);
    EXPECT_EQ(pool->freeCount(), 1u);
}

TEST(OrbSyncTransformTest, ABindingPlacesAtOnceAndAClearedOneNoLongerFollows) {
    engine::TestHost host;
    const auto bag = CSNew<SmallHPBag>();
    bag->position(Fix64Vector3(1, 2, 3));
    bag->scale(Fix64Vector3(2, 2, 2));
    const auto target = engine::GameObject::Create("Shown");
    // One listener each for position, rotation and scale; the caller keeps them, and clearing
    // needs the same three.
    OrbSyncTransform::Listen pos, rot, sca;
    OrbSyncTransform::SyncTransform(target, *bag, pos, rot, sca);
    // Nothing has changed on the pack since the binding, so these values come from the binding
    // itself and not from a change event.
    EXPECT_EQ(target->GetTransform().GetPosition(), engine::Vector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(target->GetTransform().GetLocalScale(), engine::Vector3(2.0f, 2.0f, 2.0f));
    bag->position(Fix64Vector3(4, 0, 0));
    EXPECT_EQ(target->GetTransform().GetPosition(), engine::Vector3(4.0f, 0.0f, 0.0f));
    OrbSyncTransform::ClearSyncTransform(*bag, pos, rot, sca);
    // Clearing also empties the listener, which is what makes the second clear below find nothing
    // to remove.
    EXPECT_FALSE(pos);
    bag->position(Fix64Vector3(9, 0, 0));
    EXPECT_EQ(target->GetTransform().GetPosition(), engine::Vector3(4.0f, 0.0f, 0.0f));
    // Clearing again, or a listener never installed, removes nothing.
    OrbSyncTransform::ClearSyncTransform(*bag, pos, rot, sca);
}

} // namespace
