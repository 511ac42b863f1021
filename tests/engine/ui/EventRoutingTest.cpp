// Who receives which pointer event: an up-only handler, a decorative text over a button, a list area
// whose event trigger takes the press and routes taps through its own hit test while its drags scroll
// the list, and a scroll view that stops gliding when pressed.

#include "UiFixture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Widgets.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using engine::Vector2;
using namespace engine::ui;

namespace {

class UpOnly final : public engine::Component, public PointerUpHandler {
public:
    int ups = 0;
    void OnPointerUp(const PointerEventData&) override { ++ups; }
};

class DownOnly final : public engine::Component, public PointerDownHandler {
public:
    int downs = 0;
    void OnPointerDown(const PointerEventData&) override { ++downs; }
};

void Tap(InputSimulator& input, engine::TestHost& host, Vector2 at, Vector2 releaseAt) {
    input.Press(1, at);
    host.Step();
    input.Move(1, releaseAt);
    host.Step();
    input.Release(1);
    host.Step();
}

TEST_F(UiTest, AnUpOnlyHandlerGetsTheReleaseOfAPressOnItWhereverItEnds) {
    auto panel = ImageAt("Panel", {300, 300}, {200, 200});
    auto up = panel->GetGameObject()->AddComponent<UpOnly>();
    // A nearer down handler on the child does not take the release from it.
    auto down = ImageAt("Icon", {100, 100}, {50, 50}, panel->GetGameObject())
                    ->GetGameObject()
                    ->AddComponent<DownOnly>();

    Tap(input, host, {300, 300}, {300, 300});
    EXPECT_EQ(down->downs, 1);
    EXPECT_EQ(up->ups, 1);
    Tap(input, host, {250, 250}, {900, 600}); // released far away
    EXPECT_EQ(up->ups, 2);
    Tap(input, host, {900, 600}, {300, 300}); // a press elsewhere brings it nothing
    EXPECT_EQ(up->ups, 2);
    EXPECT_EQ(down->downs, 1);
}

TEST_F(UiTest, ADecorativeTextOverAButtonLeavesItsTapToTheButton) {
    auto button = ImageAt("Buy", {400, 200}, {160, 60})->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&clicks] { ++clicks; });
    // A sibling drawn over the button (a price caption), not a child of it.
    auto caption = Element("Price", {400, 200}, {160, 60})->AddComponent<Text>();
    caption->SetText("100 钻石");

    Tap(input, host, {400, 200}, {400, 200});
    EXPECT_EQ(clicks, 0) << "a hit-test target on top takes the tap, whatever it looks like";
    caption->SetRaycastTarget(false);
    Tap(input, host, {400, 200}, {400, 200});
    EXPECT_EQ(clicks, 1);
    caption->SetAlpha(0.0f);
    caption->SetRaycastTarget(true);
    Tap(input, host, {400, 200}, {400, 200});
    EXPECT_EQ(clicks, 1) << "an invisible target still takes it";
}

// A store-like list: the list area's event trigger takes every pointer event of the cells, routes a tap
// through the hit test to the cell under it and hands drags to the scroll view.
class TriggerListTest : public UiTest {
protected:
    TriggerListTest() {
        // The scroll view sits above the list area, so that only the trigger takes the area's drags.
        auto store = Element("Store", {640, 360}, {300, 300});
        scroll = store->AddComponent<ScrollView>();
        auto area = ImageAt("List", {150, 150}, {300, 300}, store);
        area->GetGameObject()->AddComponent<Mask>();
        scroll->SetViewport(area->GetComponent<RectTransform>());
        scroll->movementType = MovementType::Clamped;
        scroll->inertia = false;
        auto contentObject = engine::GameObject::Create("Content", area->GetGameObject());
        content = contentObject->AddComponent<RectTransform>();
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1.0f});
        content->SetSizeDelta({0, 900});
        scroll->SetContent(content);
        for (int i = 0; i < 9; ++i) {
            ImageAt("Cell" + std::to_string(i), {150, 850.0f - 100.0f * static_cast<float>(i)}, {280, 90},
                    contentObject);
        }
        trigger = area->GetGameObject()->AddComponent<EventTrigger>();
        const auto note = [this](const char* kind) {
            return [this, kind](const PointerEventData&) {
                events.emplace_back(kind);
            };
        };
        trigger->On(EventTriggerType::PointerDown).AddListener(note("down"));
        trigger->On(EventTriggerType::InitializePotentialDrag).AddListener([this](const PointerEventData& e) {
            events.emplace_back("init");
            scroll->OnInitializePotentialDrag(e);
        });
        trigger->On(EventTriggerType::BeginDrag).AddListener([this](const PointerEventData& e) {
            events.emplace_back("begin");
            dragged = true;
            scroll->OnBeginDrag(e);
        });
        trigger->On(EventTriggerType::Drag).AddListener([this](const PointerEventData& e) {
            scroll->OnDrag(e);
        });
        trigger->On(EventTriggerType::EndDrag).AddListener([this](const PointerEventData& e) {
            events.emplace_back("end");
            scroll->OnEndDrag(e);
        });
        trigger->On(EventTriggerType::PointerUp).AddListener([this](const PointerEventData& e) {
            events.emplace_back("up");
            if (!dragged) {
                for (const auto& hit : EventSystem::Current().RaycastAll(e.position)) {
                    if (hit->GetName().starts_with("Cell")) {
                        tapped.push_back(hit->GetName());
                    }
                }
            }
            dragged = false;
        });
        trigger->On(EventTriggerType::PointerClick).AddListener(note("click"));
    }

    engine::Handle<ScrollView> scroll;
    engine::Handle<RectTransform> content;
    engine::Handle<EventTrigger> trigger;
    std::vector<std::string> events;
    std::vector<std::string> tapped;
    bool dragged = false;
};

TEST_F(TriggerListTest, ATapReachesTheCellThroughTheListsHitTestAndADragScrollsWithoutATap) {
    // The list's top edge is at screen y 510; the second cell's centre 150 below it.
    Tap(input, host, {640, 360}, {640, 360});
    EXPECT_THAT(events, testing::ElementsAre("down", "init", "up", "click"));
    EXPECT_THAT(tapped, testing::ElementsAre("Cell1"));

    events.clear();
    input.Press(1, {640, 300});
    host.Step();
    for (int i = 1; i <= 5; ++i) {
        input.Move(1, {640, 300.0f + 20.0f * static_cast<float>(i)});
        host.Step();
    }
    input.Release(1);
    host.Step();
    // The trigger took both the press and the drag, so the release over it still clicks it: the list
    // tells a drag from a tap by itself.
    EXPECT_THAT(events, testing::ElementsAre("down", "init", "begin", "up", "click", "end"));
    EXPECT_NEAR(content->GetAnchoredPosition().y, 100.0f, 1e-3f) << "the drag scrolled the list";
    EXPECT_THAT(tapped, testing::ElementsAre("Cell1")) << "no cell was tapped by the drag";

    // After the scroll by one row the same point holds the next cell.
    Tap(input, host, {640, 360}, {640, 360});
    EXPECT_THAT(tapped, testing::ElementsAre("Cell1", "Cell2"));
}

TEST_F(TriggerListTest, APressStopsTheGlideOfTheList) {
    scroll->inertia = true;
    input.Press(1, {640, 250});
    host.Step();
    for (int i = 1; i <= 4; ++i) {
        input.Move(1, {640, 250.0f + 50.0f * static_cast<float>(i)});
        host.Step();
    }
    input.Release(1);
    host.Step(3);
    ASSERT_GT(scroll->GetVelocity().y, 0.0f) << "it glides after the flick";

    input.Press(1, {640, 300});
    host.Step();
    EXPECT_EQ(scroll->GetVelocity().y, 0.0f);
    const float held = content->GetAnchoredPosition().y;
    host.Step(10);
    EXPECT_EQ(content->GetAnchoredPosition().y, held) << "held still while pressed";
    input.Release(1);
    host.Step();
}

} // namespace
