// Scaled and turned interface elements: what the record holds for them and their children, and where
// they take pointers (where they are drawn, not where the layout put them).

#include "UiFixture.h"
#include "engine/Quaternion.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"

#include <string>

using engine::Quaternion;
using engine::Vector2;
using namespace engine::ui;

namespace {

const engine::UiDrawItem* Recorded(engine::HeadlessBackend& record, const std::string& path) {
    for (const engine::UiDrawItem& item : record.GetLastFrame().ui) {
        if (item.path == path) {
            return &item;
        }
    }
    return nullptr;
}

void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

TEST_F(UiTest, AScaledImageAndItsChildRecordTheirDrawnSizeAndAreHitWhereDrawn) {
    auto image = ImageAt("Pop", {400, 300}, {100, 100});
    image->GetGameObject()->GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    // A child 30 units right of the parent's centre, 20 wide: drawn 60 right, 40 wide.
    auto child = ImageAt("Badge", {80, 50}, {20, 20}, image->GetGameObject());
    host.Step();

    const auto* pop = Recorded(host.GetRecord(), "Canvas/Pop");
    ASSERT_NE(pop, nullptr);
    EXPECT_FLOAT_EQ(pop->screen.width, 200.0f);
    EXPECT_FLOAT_EQ(pop->screen.height, 200.0f);
    ExpectNear(pop->screen.Center(), {400, 300}, "scaled about its pivot");
    ExpectNear(pop->scale, {2, 2}, "scale");
    EXPECT_FLOAT_EQ(pop->rotation, 0.0f);
    const auto* badge = Recorded(host.GetRecord(), "Canvas/Pop/Badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_NEAR(badge->screen.width, 40.0f, 1e-3f);
    ExpectNear(badge->screen.Center(), {460, 300}, "the child's offset scales too");
    ExpectNear(badge->scale, {2, 2}, "the parent's scale");

    struct Case {
        Vector2 at;
        const char* expected; // the topmost object hit, "" for none
    };
    const Case cases[] = {
        {{400, 300}, "Pop"},   {{480, 380}, "Pop"},   // inside the drawn area, outside the laid-out one
        {{505, 300}, ""},      {{400, 405}, ""},      // just past the drawn edges
        {{460, 300}, "Badge"}, {{478, 300}, "Badge"}, // the child where it is drawn
    };
    for (const Case& c : cases) {
        const auto hit = EventSystem::Current().RaycastTop(c.at);
        EXPECT_EQ(hit ? hit->GetName() : std::string(), c.expected) << c.at.x << "," << c.at.y;
    }

    // Scaled to nothing: drawn as nothing and never hit.
    image->GetGameObject()->GetTransform().SetLocalScale({0.0f, 0.0f, 1.0f});
    host.Step();
    EXPECT_FLOAT_EQ(Recorded(host.GetRecord(), "Canvas/Pop")->screen.width, 0.0f);
    EXPECT_FALSE(EventSystem::Current().RaycastTop({400, 300}));
}

TEST_F(UiTest, ATurnedMarkRecordsItsRotationAndIsHitAlongItsTurnedShape) {
    // A bar 100 wide and 20 high, turned -90 degrees: it now stands 100 high and 20 wide.
    auto bar = ImageAt("Mark", {600, 400}, {100, 20});
    bar->GetGameObject()->GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, -90));
    // A child at the bar's right end (40 right of its centre) ends up 40 below it.
    ImageAt("Tip", {90, 10}, {10, 10}, bar->GetGameObject());
    host.Step();

    const auto* mark = Recorded(host.GetRecord(), "Canvas/Mark");
    ASSERT_NE(mark, nullptr);
    EXPECT_NEAR(mark->rotation, -90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(mark->screen.width, 100.0f) << "the rectangle is recorded before the turn";
    ExpectNear(mark->pivot, {600, 400}, "it turns about its pivot");
    const auto* tip = Recorded(host.GetRecord(), "Canvas/Mark/Tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_NEAR(tip->rotation, -90.0f, 1e-3f) << "the parent's turn";
    ExpectNear(tip->pivot, {600, 360}, "the child's offset turns with the parent");

    const auto rect = bar->GetComponent<RectTransform>();
    const engine::Rect bounds = rect->GetScreenRect();
    EXPECT_NEAR(bounds.width, 20.0f, 1e-3f);
    EXPECT_NEAR(bounds.height, 100.0f, 1e-3f);
    EXPECT_TRUE(rect->ContainsScreenPoint({600, 445}));
    EXPECT_FALSE(rect->ContainsScreenPoint({645, 400})) << "where it lay before the turn";
    const auto hit = EventSystem::Current().RaycastTop({600, 360});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->GetName(), "Tip");

    // A point of its own space: 30 along its length is 30 down the screen.
    Vector2 local;
    ASSERT_TRUE(rect->ScreenPointToLocalPoint({600, 370}, nullptr, local));
    EXPECT_NEAR(local.x, 30.0f, 1e-3f);
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);
}

TEST_F(UiTest, ATurnedSliderFollowsThePointerAlongItsOwnAxis) {
    auto track = ImageAt("Volume", {300, 300}, {200, 20});
    track->GetGameObject()->GetTransform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
    auto slider = track->GetGameObject()->AddComponent<Slider>();
    // Turned a quarter counter-clockwise: its left end is at the bottom.
    input.Press(1, {300, 250});
    host.Step();
    EXPECT_NEAR(slider->GetValue(), 0.25f, 1e-3f);
    input.Release(1);
    host.Step();
}

} // namespace
