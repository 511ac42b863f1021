// OrbUtil's helpers and routines: durations as text, fly-icon counts, path stepping and bounces, node
// searches, bounds, colours on interface elements, window fades, drops and slides.

#include "ResourceFixture.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/Localization.h"
#include "foundation/OrbUtil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

using engine::GameObject;
using engine::Vector3;

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(OrbUtilText, FormatTimeGivesHoursMinutesAndSecondsTruncated) {
    const std::vector<std::pair<float, const char*>> cases = {{59.99f, "00:00:59"},
                                                              {3600.0f, "01:00:00"},
                                                              {3725.9f, "01:02:05"},
                                                              {0.0f, "00:00:00"},
                                                              {360000.0f, "100:00:00"}};
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(OrbUtil::FormatTime(seconds), text) << seconds;
    }
}

class OrbUtilLocalized : public ResourceFixture {
protected:
    OrbUtilLocalized() {
        WriteResource("Localization/zh-CN.json", R"({"游戏/时间秒": "{0}秒", "游戏/时间分": "{0}分",
            "游戏/时间分秒": "{0}分{1}秒", "游戏/时间时": "{0}时", "游戏/时间时分": "{0}时{1}分",
            "游戏/时间时分秒": "{0}时{1}分{2}秒"})");
        Localization::Reload();
    }
    ~OrbUtilLocalized() override { Localization::Reload(); }
};

TEST_F(OrbUtilLocalized, FormatTimeLocalizeChoosesTheTermByWhatIsLeft) {
    struct Case {
        float seconds;
        bool removeFrontZero, removeMinute, removeSecond;
        const char* text;
    };
    const std::vector<Case> cases = {
        {65.5f, true, false, false, "1分5.5秒"}, {0.04f, true, false, false, "0秒"},
        {0.5f, true, false, false, "0.5秒"},     {3700.0f, true, true, false, "1时"},
        {30.0f, true, true, false, "0分"},       {125.0f, true, false, true, "2分"},
        {3725.0f, false, false, true, "1时2分"}, {65.0f, false, false, false, "0时1分5秒"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OrbUtil::FormatTimeLocalize(c.seconds, c.removeFrontZero, c.removeMinute, c.removeSecond),
                  c.text)
            << c.seconds;
    }
}

TEST(OrbUtilCounts, FlyImageNumFollowsItsStepsNeverFallsAndStopsAtFifty) {
    const std::vector<std::pair<int, int>> samples = {{0, 0},    {9, 9},    {10, 10},  {12, 11},
                                                      {20, 14},  {50, 26},  {51, 27},  {100, 36},
                                                      {200, 46}, {201, 47}, {261, 50}, {-3, -3}};
    for (const auto& [n, count] : samples) {
        EXPECT_EQ(OrbUtil::GetFlyImageNum(n), count) << n;
    }
    int last = 0;
    for (int n = 0; n < 2000; ++n) {
        const int count = OrbUtil::GetFlyImageNum(n);
        ASSERT_GE(count, last) << n;
        ASSERT_LE(count, 50) << n;
        last = count;
    }
}

TEST(OrbUtilPaths, DistancesAndStepsAlongAPolyline) {
    engine::TestHost host;
    EXPECT_EQ(OrbUtil::GetPathesDistance({5, 5, 5}, {}), 0.0f);
    const std::vector<Vector3> path = {{3, 0, 0}, {3, 0, 4}};
    EXPECT_FLOAT_EQ(OrbUtil::GetPathesDistance({0, 0, 0}, path), 7.0f);

    auto mover = GameObject::Create("Mover");
    std::deque<Vector3> points(path.begin(), path.end());
    OrbUtil::MovePath(mover->GetTransform(), 1.5f, points);
    ExpectNear(mover->GetTransform().GetPosition(), {1.5f, 0, 0});
    EXPECT_EQ(points.size(), 2u);
    OrbUtil::MovePath(mover->GetTransform(), 2.5f, points);
    ExpectNear(mover->GetTransform().GetPosition(), {3, 0, 1});
    EXPECT_EQ(points.size(), 1u);
    OrbUtil::MovePath(mover->GetTransform(), 100.0f, points);
    ExpectNear(mover->GetTransform().GetPosition(), {3, 0, 4});
    EXPECT_TRUE(points.empty());

    points = {{3, 0, 4}}; // standing on the point with nothing to move
    OrbUtil::MovePath(mover->GetTransform(), 0.0f, points);
    const Vector3 at = mover->GetTransform().GetPosition();
    EXPECT_FALSE(std::isnan(at.x) || std::isnan(at.z));
    ExpectNear(at, {3, 0, 4});
}

TEST(OrbUtilPaths, ReflectMoveBouncesOffAWallAndStopsAfterThreePasses) {
    engine::TestHost host;
    auto wall = GameObject::Create("Wall");
    wall->GetTransform().SetPosition({0, 0, 1.5f});
    wall->AddComponent<engine::BoxCollider>()->SetSize({20, 2, 1}); // its near face at z = 1
    Vector3 position{0, 0, 0};
    Vector3 direction = Vector3{1, 0, 1}.Normalized();
    const float toWall = std::sqrt(2.0f);
    auto bounces = OrbUtil::ReflectMove(position, direction, 3.0f, 0.2f, engine::kEverything);
    ASSERT_EQ(bounces.size(), 1u);
    ExpectNear(bounces[0][0], {1, 0, 1});
    ExpectNear(direction, Vector3{1, 0, -1}.Normalized());
    // 0.2 short of the wall along the way in, then the rest along the reflection.
    const Vector3 in = Vector3{1, 0, 1}.Normalized() * (toWall - 0.2f);
    ExpectNear(position, in + Vector3{1, 0, -1}.Normalized() * (3.0f - (toWall - 0.2f)));

    // Between two walls 1 apart, three passes use up only part of a long move.
    auto other = GameObject::Create("Other");
    other->GetTransform().SetPosition({0, 0, -1.5f});
    other->AddComponent<engine::BoxCollider>()->SetSize({20, 2, 1});
    position = {0, 0, 0};
    direction = {0, 0, 1};
    bounces = OrbUtil::ReflectMove(position, direction, 50.0f, 0.1f, engine::kEverything);
    EXPECT_EQ(bounces.size(), 3u);
    EXPECT_LT(std::abs(position.z), 1.0f);
}

TEST(OrbUtilNodes, SearchesPathsLayersAndTheCentreOfChildren) {
    engine::TestHost host;
    auto root = GameObject::Create("Root");
    auto a = GameObject::Create("A", root);
    auto deep = GameObject::Create("Target", GameObject::Create("B", a));
    auto near = GameObject::Create("Target", GameObject::Create("C", root));
    EXPECT_EQ(OrbUtil::FindChild(nullptr, "Root"), root);
    EXPECT_EQ(OrbUtil::FindChild(root.Get(), "Missing"), nullptr);
    // Each level's direct children first, then the first branch with a match.
    EXPECT_EQ(OrbUtil::FindChildDeep(root.Get(), "Target"), deep);
    EXPECT_EQ(OrbUtil::FindChildPath(root.Get(), "C//Target/"), near);
    EXPECT_EQ(OrbUtil::FindChildPath(root.Get(), "C/Nope"), nullptr);
    EXPECT_EQ(OrbUtil::FindChildPath(nullptr, OrbUtil::GetObjectPath(*deep)), deep);

    OrbUtil::SetLayer(*root, 5);
    EXPECT_EQ(deep->GetLayer(), 5);

    a->GetTransform().SetPosition({2, 0, 0});
    near->GetTransform().SetPosition({-2, 4, 6});
    root->GetTransform().SetPosition({100, 100, 100});
    const Vector3 before[] = {a->GetTransform().GetPosition(),
                              root->GetChild(1)->GetTransform().GetPosition()};
    OrbUtil::SetToClildrenCenterPosition(root->GetTransform());
    ExpectNear(a->GetTransform().GetPosition(), before[0]);
    ExpectNear(root->GetChild(1)->GetTransform().GetPosition(), before[1]);
    ExpectNear(root->GetTransform().GetPosition(), (before[0] + before[1]) * 0.5f);
}

TEST(OrbUtilGeometry, DrowRectOutlinesTheGroundRectangleAtTheLowerHeightInItsColour) {
    engine::TestHost host;
    const engine::Color red{1, 0, 0, 1};
    OrbUtil::DrowRect({1, 2, 3}, {4, 9, 7}, red);
    host.Step();
    const auto& lines = host.GetRecord().GetLastFrame().debugLines;
    ASSERT_EQ(lines.size(), 4u);
    const Vector3 corners[] = {{1, 2, 3}, {1, 2, 7}, {4, 2, 7}, {4, 2, 3}};
    for (std::size_t i = 0; i < 4; ++i) {
        ExpectNear(lines[i].from, corners[i]);
        ExpectNear(lines[i].to, corners[(i + 1) % 4]);
        EXPECT_EQ(lines[i].color.r, 1.0f);
        EXPECT_EQ(lines[i].color.g, 0.0f);
    }
    host.Step();
    EXPECT_TRUE(host.GetRecord().GetLastFrame().debugLines.empty());
}

TEST(OrbUtilGeometry, TransformedBoundsAndWeightedPicks) {
    engine::EngineConfig config;
    config.randomSeed = 11;
    engine::TestHost host(config);
    const OrbBounds far{{1000, -500, 250}, {1, 2, 3}};
    const OrbBounds same = OrbUtil::TransformBounds(far, engine::Matrix4x4::Identity());
    ExpectNear(same.center, far.center);
    ExpectNear(same.extents, far.extents);
    const OrbBounds turned = OrbUtil::TransformBounds(
        far,
        engine::Matrix4x4::TRS({0, 0, 0}, engine::Quaternion::AngleAxis(90, Vector3::Up()), Vector3::One()));
    ExpectNear(turned.extents, {3, 2, 1});

    const std::vector<float> one = {0.3f};
    engine::Random copy(11);
    EXPECT_EQ(OrbUtil::RandomProbability(one), 0);
    EXPECT_FLOAT_EQ(host.GetEngine().GetRandom().Value(), copy.Value()) << "one weight draws nothing";
    EXPECT_EQ(OrbUtil::RandomProbability(std::vector<float>{}), -1);
    EXPECT_EQ(OrbUtil::RandomProbability(std::vector<float>{0.0f, 0.0f}), 1) << "no sum exceeds: the last";
    EXPECT_EQ(OrbUtil::RandomProbability(std::vector<float>{2.0f, 1.0f}), 0);
}

// An interface window: a panel with an image, a text, a "NoFade" badge and an inactive child.
struct Window {
    engine::Handle<GameObject> root;
    std::vector<engine::Handle<engine::ui::Graphic>> graphics;
    engine::Handle<engine::ui::Graphic> spared;
    engine::Handle<engine::ui::Graphic> hidden;
};

Window MakeWindow() {
    Window w;
    w.root = GameObject::Create("Window");
    w.root->AddComponent<engine::ui::RectTransform>();
    w.root->AddComponent<engine::ui::Canvas>();
    w.graphics.push_back(w.root->AddComponent<engine::ui::Image>());
    w.graphics.push_back(GameObject::Create("Title", w.root)->AddComponent<engine::ui::Text>());
    w.spared = GameObject::Create("BadgeNoFade", w.root)->AddComponent<engine::ui::Image>();
    auto off = GameObject::Create("Off", w.root);
    w.hidden = off->AddComponent<engine::ui::Image>();
    off->SetActive(false);
    return w;
}

TEST(OrbRoutines, FadeInSetsQuartersThenOneAndCallsBackOnce) {
    engine::TestHost host;
    Window w = MakeWindow();
    int called = 0;
    engine::Routine fade = OrbUtil::FadeInWindow(w.root, 0.125f, [&called] { ++called; });
    std::vector<float> alphas;
    for (int i = 0; i < 4; ++i) {
        host.Step(0.03125f);
        fade.Resume();
        alphas.push_back(w.graphics[0]->GetAlpha());
    }
    EXPECT_THAT(alphas, testing::ElementsAre(0.25f, 0.5f, 0.75f, 1.0f));
    EXPECT_TRUE(fade.IsDone());
    EXPECT_EQ(called, 1);
    EXPECT_EQ(w.hidden->GetAlpha(), 1.0f) << "inactive elements are not collected";

    engine::Routine instant = OrbUtil::FadeInWindow(w.root, 0.0f, [&called] { ++called; });
    OrbUtil::SetWindowAlpha(*w.root, 0.3f);
    EXPECT_FALSE(instant.Resume());
    EXPECT_EQ(w.graphics[1]->GetAlpha(), 1.0f);
    EXPECT_EQ(called, 2);
}

TEST(OrbRoutines, FadeOutLeavesNoFadeElementsAtTheirLastAlphaAndSkipsDestroyedOnes) {
    engine::TestHost host;
    Window w = MakeWindow();
    bool closed = false;
    engine::Routine fade =
        OrbUtil::FadeOutWindow(w.root, 0.1f, [&] { w.root->SetActive(false), closed = true; });
    host.Step(0.05f);
    fade.Resume();
    EXPECT_FLOAT_EQ(w.spared->GetAlpha(), 0.5f);
    w.graphics[1]->GetGameObject()->Destroy();
    host.Step(0.05f);
    fade.Resume();
    host.Step(0.05f);
    EXPECT_FALSE(fade.Resume());
    EXPECT_TRUE(closed);
    EXPECT_EQ(w.graphics[0]->GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(w.spared->GetAlpha(), 0.5f);
}

TEST(OrbRoutines, CurvedDropsPassTheirPointsAndEndExactly) {
    engine::TestHost host;
    auto node = GameObject::Create("Coin");
    engine::Routine drop = OrbUtil::DropBezierPath(node, {0, 0, 0}, {4, 0, 0}, 2.0f, 1.0f);
    std::vector<Vector3> seen;
    drop.Resume();
    for (int i = 0; i < 4 && !drop.IsDone(); ++i) {
        host.Step(0.25f);
        drop.Resume();
        seen.push_back(node->GetTransform().GetPosition());
    }
    ASSERT_GE(seen.size(), 2u);
    ExpectNear(seen[1], {2, 1, 0}, 1e-3f); // halfway
    EXPECT_TRUE(drop.IsDone());
    EXPECT_EQ(node->GetTransform().GetPosition(), Vector3(4, 0, 0));

    // Two legs, prop1 = prop2 = 0.5: k = 0.75, the turning point half way at two thirds of the height.
    engine::Routine legs = OrbUtil::DropBezierPath(node, {0, 0, 0}, {8, 0, 0}, 3.0f, 0.5f, 0.5f, 1.0f, 0.5f);
    legs.Resume();
    host.Step(0.5f);
    legs.Resume();
    ExpectNear(node->GetTransform().GetPosition(), {4, 2, 0});
    while (!legs.IsDone()) {
        host.Step(0.1f);
        legs.Resume();
    }
    EXPECT_EQ(node->GetTransform().GetPosition(), Vector3(8, 0, 0));
}

TEST(OrbRoutines, SlidesStayInRangeAndOnlyXCancelsEarlierSlides) {
    engine::TestHost host;
    Window w = MakeWindow();
    auto rect = w.root->GetComponent<engine::ui::RectTransform>();
    int done = 0;
    OrbUtil::UIMoveX(rect, 0.0f, 100.0f, 0.0f, 1.0f, 0.5f, engine::Ease::OutBack, [&done] { ++done; });
    for (int i = 0; i < 40; ++i) {
        host.Step(0.02f);
        const float x = rect->GetAnchoredPosition().x;
        ASSERT_GE(x, 0.0f);
        ASSERT_LE(x, 100.0f) << "an overshooting curve does not overshoot";
        ASSERT_LE(w.graphics[0]->GetAlpha(), 1.0f);
    }
    EXPECT_EQ(rect->GetAnchoredPosition().x, 100.0f);
    EXPECT_EQ(done, 1);

    int first = 0;
    int second = 0;
    OrbUtil::UIMoveX(rect, 0.0f, 50.0f, 1.0f, 1.0f, 0.2f, engine::Ease::Linear, [&first] { ++first; });
    OrbUtil::UIMoveX(rect, 0.0f, 80.0f, 1.0f, 1.0f, 0.2f, engine::Ease::Linear, [&second] { ++second; });
    host.Step(20, 0.02f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(rect->GetAnchoredPosition().x, 80.0f);

    OrbUtil::UIMoveY(rect, 0.0f, 30.0f, 1.0f, 1.0f, 0.2f, engine::Ease::Linear, [&first] { ++first; });
    OrbUtil::UIMoveY(rect, 0.0f, 60.0f, 1.0f, 1.0f, 0.4f, engine::Ease::Linear, [&second] { ++second; });
    host.Step(30, 0.02f);
    EXPECT_EQ(first, 1) << "both vertical slides run";
    EXPECT_EQ(second, 2);
}

TEST(OrbRoutines, ADropOnTheGroundKeepsAwayFromAWallAndLeavesAlongTheReflection) {
    engine::TestHost host;
    const int obstacle = 9;
    host.GetEngine().GetLayers().SetName(obstacle, "SceneObstacle");
    auto wall = GameObject::Create("Wall");
    wall->SetLayer(obstacle);
    wall->GetTransform().SetPosition({0, 0, 2.5f});
    wall->AddComponent<engine::BoxCollider>()->SetSize({20, 2, 1});
    auto node = GameObject::Create("Loot");
    engine::Routine drop =
        OrbUtil::DropMoveOnGround(node, {0, 0, 1}, 3.0f, 0.25f, Vector3::Up(), 90.0f, 0.5f);
    drop.Resume();
    float nearest = 10.0f;
    while (!drop.IsDone()) {
        host.Step(0.02f);
        drop.Resume();
        nearest = std::min(nearest, 2.0f - node->GetTransform().GetPosition().z);
    }
    EXPECT_GE(nearest, 0.25f - 1e-3f);
    ExpectNear(node->GetTransform().GetPosition(), {0, 0, 1.75f - 1.25f}, 2e-2f);
}

} // namespace

namespace {

TEST(OrbRoutines, TheGhostCopyTakesNoTouchesFadesGrowsAndGoesAway) {
    engine::TestHost host;
    Window w = MakeWindow();
    int called = 0;
    auto runner = GameObject::Create("Runner")->AddComponent<engine::ui::RectTransform>();
    runner->StartCoroutine(OrbUtil::CloneAndBlurScaleWindow(w.root, 0.2f, 2.0f, [&called] { ++called; }));
    auto ghost = GameObject::Find("Window(Clone)");
    ASSERT_TRUE(ghost);
    host.Step(6, 0.02f);
    EXPECT_FALSE(ghost->GetComponent<engine::ui::Image>()->IsRaycastTarget());
    EXPECT_LT(ghost->GetComponent<engine::ui::Image>()->GetAlpha(), 1.0f);
    EXPECT_GT(ghost->GetTransform().GetLocalScale().x, 1.0f);
    EXPECT_EQ(ghost->FindChild("BadgeNoFade")->GetComponent<engine::ui::Image>()->GetAlpha(), 1.0f);
    host.Step(10, 0.02f);
    EXPECT_FALSE(ghost) << "destroyed after its time";
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(w.root->GetComponent<engine::ui::Image>()->IsRaycastTarget()) << "the window is untouched";
    EXPECT_EQ(w.root->GetComponent<engine::ui::Image>()->GetAlpha(), 1.0f);
}

TEST(OrbRoutines, ASpinTurnsByItsSpeedForItsTimeAfterARandomStart) {
    engine::EngineConfig config;
    config.randomSeed = 5;
    engine::TestHost host(config);
    auto node = GameObject::Create("Coin");
    engine::Random copy(5);
    const int start = copy.Range(0, 360);
    host.Step(0.1f);
    engine::Routine spin = OrbUtil::Rotation(node, Vector3::Up(), 90.0f, 0.3f);
    int steps = 0;
    while (spin.Resume()) {
        ++steps;
        host.Step(0.1f);
    }
    EXPECT_EQ(steps, 3);
    const engine::Quaternion expected =
        engine::Quaternion::AngleAxis(static_cast<float>(start) + 27.0f, Vector3::Up());
    const Vector3 forward = node->GetTransform().GetRotation() * Vector3::Forward();
    ExpectNear(forward, expected * Vector3::Forward());
}

} // namespace
