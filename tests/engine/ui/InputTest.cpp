// Pointer input and the widgets: down, up, click once per tap over stacked graphics, exit, drags and
// their forwarding to a scroll view, the wheel, several fingers at once; Button, Slider, InputField and
// ScrollView.

#include "UiFixture.h"
#include "engine/Engine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Widgets.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using engine::Vector2;
using namespace engine::ui;

namespace {

// Notes every pointer event it takes as "<kind>:<object>".
class Recorder final : public engine::Component,
                       public PointerDownHandler,
                       public PointerUpHandler,
                       public PointerClickHandler,
                       public PointerExitHandler,
                       public BeginDragHandler,
                       public DragHandler,
                       public EndDragHandler {
public:
    // The log is borrowed: the test's vector must outlive the component. Several recorders may
    // share one vector, which then also shows the order of events between objects.
    explicit Recorder(std::vector<std::string>& log)
        : mLog(&log) {}
    void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Note("click", e); }
    void OnPointerExit(const PointerEventData& e) override { Note("exit", e); }
    void OnBeginDrag(const PointerEventData& e) override { Note("begin", e); }
    void OnDrag(const PointerEventData& e) override { Note("drag", e); }
    void OnEndDrag(const PointerEventData& e) override { Note("end", e); }

private:
    void Note(const char* kind, const PointerEventData& e) {
        // The finger's id follows the name, as in "down:Button#1". The name is that of the
        // recorder's own object, so an event that bubbled up from a child is logged under the
        // ancestor that took it.
        mLog->push_back(std::string(kind) + ":" + GetName() + "#" + std::to_string(e.pointerId));
    }
    std::vector<std::string>* mLog;
};

// A list item that takes clicks itself and hands drags to the scroll view it sits in.
class ForwardingItem final : public engine::Component,
                             public PointerClickHandler,
                             public BeginDragHandler,
                             public DragHandler,
                             public EndDragHandler {
public:
    int clicks = 0;
    void OnPointerClick(const PointerEventData&) override { ++clicks; }
    // Begin, drag and end are all passed on with their event data unchanged, so that the view sees
    // a whole gesture.
    void OnBeginDrag(const PointerEventData& e) override { View()->OnBeginDrag(e); }
    void OnDrag(const PointerEventData& e) override { View()->OnDrag(e); }
    void OnEndDrag(const PointerEventData& e) override { View()->OnEndDrag(e); }

private:
    // The three callers use the result without a check, so an item has to be placed below a scroll
    // view, as ScrollTest does.
    ScrollView* View() const { return GetComponentInParent<ScrollView>().Get(); }
};

TEST_F(UiTest, OneTapOverStackedGraphicsClicksOnceAndUpGoesToThePressedObject) {
    std::vector<std::string> log;
    auto button = ImageAt("Button", {200, 200}, {100, 60});
    // This is the only recorder in the stack, so an event delivered twice would show up as a
    // second entry in the log.
    button->GetGameObject()->AddComponent<Recorder>(log);
    // Two more graphics over it, one a label: all are under the finger, the events bubble to the button.
    ImageAt("Icon", {50, 30}, {40, 40}, button->GetGameObject());
    Element("Label", {50, 30}, {100, 60}, button->GetGameObject())->AddComponent<Text>()->SetText("确定");

    input.Press(1, {200, 200});
    host.Step();
    input.Release(1);
    host.Step();
    EXPECT_THAT(log, testing::ElementsAre("down:Button#1", "up:Button#1", "click:Button#1"));

    // Released away from it: up still goes to the button, no click, and leaving it is an exit.
    log.clear();
    input.Press(2, {200, 200});
    host.Step();
    // One jump of 400 pixels each way both leaves the button and starts a drag, so exit, begin and
    // the first drag come from the same move. The release then gives up before end.
    input.Move(2, {600, 600});
    host.Step();
    input.Release(2);
    host.Step();
    EXPECT_THAT(log, testing::ElementsAre("down:Button#2", "exit:Button#2", "begin:Button#2", "drag:Button#2",
                                          "up:Button#2", "end:Button#2"));

    // Pressed elsewhere and released over it: neither down nor click.
    log.clear();
    // Nothing lies under this press, so the finger has no pressed object, and reaching the button
    // later does not give it one.
    input.Press(3, {600, 600});
    host.Step();
    input.Move(3, {200, 200});
    host.Step();
    input.Release(3);
    host.Step();
    // The message is built only when the check fails, so front() is not called on an empty log.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(UiTest, AJoystickAndAFireButtonHeldTogetherEachGetTheirFinger) {
    std::vector<std::string> log;
    // Both recorders write to one log, so the expected list also fixes the order between the
    // fingers: in the shared frame finger 7's begin and drag come before finger 8's down, although
    // the press was queued first.
    ImageAt("Stick", {150, 150}, {200, 200})->GetGameObject()->AddComponent<Recorder>(log);
    ImageAt("Fire", {1100, 150}, {120, 120})->GetGameObject()->AddComponent<Recorder>(log);

    input.Press(7, {150, 150});
    host.Step();
    input.Press(8, {1100, 150});
    input.Move(7, {180, 150}); // past the drag threshold
    host.Step();
    input.Move(7, {190, 160});
    host.Step();
    EXPECT_EQ(EventSystem::Current().GetHeldPointerCount(), 2);
    input.Release(8);
    host.Step();
    input.Release(7);
    host.Step();
    // The stick still gets its click after a drag: the finger ends 40 pixels right of the centre,
    // well inside the 200 pixel square. The fire button's finger did not move, so it has no drag
    // entries.
    EXPECT_THAT(log, testing::ElementsAre("down:Stick#7", "begin:Stick#7", "drag:Stick#7", "down:Fire#8",
                                          "drag:Stick#7", "up:Fire#8", "click:Fire#8", "up:Stick#7",
                                          "click:Stick#7", "end:Stick#7"));
}

TEST_F(UiTest, MaskedPartsAndNonTargetsTakeNoPointers) {
    auto view = ImageAt("View", {300, 300}, {100, 100});
    view->GetGameObject()->AddComponent<Mask>();
    // The position counts from the view's lower left corner at (250, 250), so this part spans
    // screen y 250 to 550 while the view ends at 350. The probe at y 380 below is therefore on the
    // part but outside the mask.
    ImageAt("Inside", {50, 150}, {100, 300}, view->GetGameObject()); // reaches far above the view
    // Lies exactly over the view, so that a raycast which did not skip non-targets would return it
    // first.
    auto glass = ImageAt("Glass", {300, 300}, {100, 100});
    glass->SetRaycastTarget(false);
    host.Step();
    auto& events = EventSystem::Current();
    ASSERT_TRUE(events.RaycastTop({300, 300}));
    EXPECT_EQ(events.RaycastTop({300, 300})->GetName(), "Inside");
    EXPECT_FALSE(events.RaycastTop({300, 380})) << "clipped away by the mask";
    // The two hits are the inside part and the view itself; the glass is missing from the list as
    // well.
    EXPECT_EQ(events.RaycastAll({300, 300}).size(), 2u);
}

TEST_F(UiTest, ButtonsClickWhileInteractableAndAThrowingListenerIsContained) {
    auto image = ImageAt("Ok", {100, 100}, {50, 50});
    auto button = image->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    // Added before the counting listener on purpose: a count of 1 shows that the exception neither
    // skips the listeners after it nor escapes from the host's step.
    button->onClick.AddListener([] { throw std::runtime_error("listener broke"); });
    button->onClick.AddListener([&clicks] { ++clicks; });
    const auto tap = [&] {
        input.Press(1, {100, 100});
        host.Step();
        input.Release(1);
        host.Step();
    };
    tap();
    EXPECT_EQ(clicks, 1);
    button->SetInteractable(false);
    tap();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, SlidersClampTheirValueAndMoveFillAndHandle) {
    auto track = ImageAt("Track", {640, 100}, {200, 20});
    auto slider = track->GetGameObject()->AddComponent<Slider>();
    // Created without a size, so any width it shows later comes from the anchors the slider sets.
    auto fill = Element("Fill", {0, 0}, {0, 0}, track->GetGameObject())->GetComponent<RectTransform>();
    auto handle = Element("Handle", {0, 0}, {10, 10}, track->GetGameObject())->GetComponent<RectTransform>();
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    std::vector<float> changes;
    slider->onValueChanged.AddListener([&changes](float v) { changes.push_back(v); });
    for (const auto& [in, out] :
         std::vector<std::pair<float, float>>{{0.25f, 0.25f}, {1.5f, 1.0f}, {-2.0f, 0.0f}}) {
        slider->SetValue(in);
        EXPECT_FLOAT_EQ(slider->GetValue(), out) << in;
    }
    // The value is already 0, since -2 was clamped to it, so this call must not reach the
    // listener.
    slider->SetValue(0.0f);
    EXPECT_THAT(changes, testing::ElementsAre(0.25f, 1.0f, 0.0f)) << "no change, no call";

    // The track is 200 wide around x 640 and so starts at 540: (590 - 540) / 200 = 0.25.
    input.Press(1, {590, 100}); // a quarter along the track
    host.Step();
    EXPECT_NEAR(slider->GetValue(), 0.25f, 1e-4f);
    // The track ends at x 740, so the finger is 160 pixels beyond it; the slider keeps following
    // the held finger and clamps to 1.
    input.Move(1, {900, 100}); // dragged past its end
    host.Step();
    EXPECT_FLOAT_EQ(slider->GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(fill->GetAnchorMax().x, 1.0f);
    EXPECT_FLOAT_EQ(handle->GetAnchorMin().x, 1.0f);
    EXPECT_NEAR(fill->GetCanvasRect().width, 200.0f, 1e-3f);
    EXPECT_EQ(slider->GetFillRect(), fill);
    EXPECT_EQ(slider->GetHandleRect(), handle);
}

// An input field with the two texts it drives: one shows the typed or masked content, the other
// the hint while the field is empty.
struct Field {
    engine::Handle<InputField> field;
    engine::Handle<Text> text;
    engine::Handle<Text> placeholder;
};

TEST_F(UiTest, InputFieldsMaskPasswordsLimitLengthAndReportChangesAndTheEndOfEditing) {
    auto box = ImageAt("Password", {300, 300}, {200, 40});
    Field f{box->GetGameObject()->AddComponent<InputField>(),
            Element("Text", {100, 20}, {200, 40}, box->GetGameObject())->AddComponent<Text>(),
            Element("Hint", {100, 20}, {200, 40}, box->GetGameObject())->AddComponent<Text>()};
    f.placeholder->SetText("请输入密码");
    f.field->SetTextComponent(f.text);
    f.field->SetPlaceholder(f.placeholder);
    f.field->SetContentType(ContentType::Password);
    // The limit counts characters, not bytes: "密码ab" fills it with four characters, though it
    // takes eight bytes in UTF-8.
    f.field->SetCharacterLimit(4);
    std::vector<std::string> changes;
    std::vector<std::string> ends;
    f.field->onValueChanged.AddListener([&changes](const std::string& t) { changes.push_back(t); });
    f.field->onEndEdit.AddListener([&ends](const std::string& t) { ends.push_back(t); });

    // Text typed without focus is dropped rather than kept: it does not turn up once the field is
    // focused below.
    input.Type("ignored"); // not focused yet
    host.Step();
    EXPECT_EQ(f.field->GetText(), "");
    EXPECT_TRUE(f.placeholder->IsEnabled());

    input.Press(1, {300, 300});
    host.Step();
    input.Release(1);
    host.Step();
    ASSERT_TRUE(f.field->IsFocused());
    input.Type("密码");
    host.Step();
    // Both strings arrive in the same frame. The listener hears of "密码ab" once, and the rejected
    // "cd" brings no call of its own.
    input.Type("ab");
    input.Type("cd"); // over the limit of four characters
    host.Step();
    EXPECT_EQ(f.field->GetText(), "密码ab");
    EXPECT_EQ(f.text->GetText(), "****") << "one mask character per character, whatever its bytes";
    EXPECT_FALSE(f.placeholder->IsEnabled());
    // One press of the key removes one character and is reported as one change.
    input.Key(engine::KeyCode::Backspace, true);
    host.Step();
    input.Key(engine::KeyCode::Backspace, false);
    host.Step();
    EXPECT_EQ(f.field->GetText(), "密码a");
    EXPECT_THAT(changes, testing::ElementsAre("密码", "密码ab", "密码a"));
    EXPECT_TRUE(ends.empty());

    input.Press(2, {900, 600}); // a press elsewhere ends the edit
    host.Step();
    input.Release(2);
    host.Step();
    EXPECT_FALSE(f.field->IsFocused());
    // Listeners get the real text, not the mask shown on screen.
    EXPECT_THAT(ends, testing::ElementsAre("密码a"));

    // Here the focus comes from code instead of a press. The text has not changed since the last
    // edit, yet ending this one is reported again.
    f.field->ActivateInputField();
    input.Key(engine::KeyCode::Return, true);
    host.Step();
    input.Key(engine::KeyCode::Return, false);
    EXPECT_THAT(ends, testing::ElementsAre("密码a", "密码a")) << "Return ends it too";
    // The mask is only a matter of display: the field kept the real text, so changing the type
    // shows it in clear without typing it again.
    f.field->SetContentType(ContentType::Standard);
    host.Step();
    EXPECT_EQ(f.text->GetText(), "密码a");
}

class ScrollTest : public UiTest {
protected:
    ScrollTest() {
        // The view covers screen x 540 to 740 and y 210 to 510; the positions used in the tests
        // follow from this.
        auto viewImage = ImageAt("View", {640, 360}, {200, 300});
        view = viewImage->GetGameObject();
        view->AddComponent<Mask>();
        scroll = view->AddComponent<ScrollView>();
        auto contentObject = engine::GameObject::Create("Content", view);
        content = contentObject->AddComponent<RectTransform>();
        // Stretched over the view's width and hung from its top edge: an anchored y of 0 shows the
        // start of the content, and a growing y scrolls on, up to 1000 - 300 = 700.
        content->SetAnchors({0, 1}, {1, 1});
        content->SetPivot({0.5f, 1.0f});
        content->SetSizeDelta({0, 1000});
        scroll->SetContent(content);
        item = ImageAt("Item", {100, 950}, {200, 100}, contentObject)
                   ->GetGameObject()
                   ->AddComponent<ForwardingItem>();
    }

    // Moves the finger in equal parts, one frame each, and lands exactly on the target, as the
    // last factor is 1. From y 480 to 580 in 5 steps it passes 500, 520, 540 and 560. With no
    // steps it would be a plain tap.
    void Drag(Vector2 from, Vector2 to, int steps) {
        input.Press(1, from);
        host.Step();
        for (int i = 1; i <= steps; ++i) {
            input.Move(1, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            host.Step();
        }
        input.Release(1);
        host.Step();
    }

    engine::Handle<engine::GameObject> view;
    engine::Handle<ScrollView> scroll;
    engine::Handle<RectTransform> content;
    engine::Handle<ForwardingItem> item;
};

TEST_F(ScrollTest, DragsOnAnItemAreForwardedAndScrollWithoutClicking) {
    scroll->movementType = MovementType::Clamped;
    scroll->inertia = false;
    // The item lies at screen y 410..510, at the top of the view.
    input.Press(1, {640, 480});
    host.Step();
    input.Release(1);
    host.Step();
    EXPECT_EQ(item->clicks, 1);
    Drag({640, 480}, {640, 580}, 5);
    // All 100 pixels of the finger's way count, including the first move that started the drag.
    EXPECT_NEAR(content->GetAnchoredPosition().y, 100.0f, 1e-3f);
    EXPECT_EQ(item->clicks, 1) << "a drag is no tap";

    // The item now lies at y 510 to 610, above the view's edge, so this press lands on the view
    // itself and needs no forwarding.
    Drag({640, 400}, {640, 1400}, 10); // far past the end: clamped to the content's range
    EXPECT_NEAR(content->GetAnchoredPosition().y, 700.0f, 1e-3f);
    // Counts from the clamped 700, not from the 1100 the finger asked for: 700 - 400 = 300.
    Drag({640, 400}, {640, 0}, 4);
    EXPECT_NEAR(content->GetAnchoredPosition().y, 300.0f, 1e-3f);
    // The normalised position is the share of the 700 scrollable units already passed, counted
    // from the top.
    EXPECT_NEAR(scroll->GetNormalizedPosition().y, 300.0f / 700.0f, 1e-4f);

    input.MouseMove({640, 360});
    // One notch takes 20 off the offset, from 300 to 280.
    input.Scroll({0, 1}); // wheel up: back towards the top
    host.Step();
    EXPECT_NEAR(content->GetAnchoredPosition().y, 280.0f, 1e-3f);
}

TEST_F(ScrollTest, ElasticContentSpringsBackAndInertiaGlidesToRest) {
    scroll->movementType = MovementType::Elastic;
    Drag({640, 400}, {640, 300}, 4); // pulled down past the top
    EXPECT_LT(content->GetAnchoredPosition().y, 0.0f);
    EXPECT_GT(content->GetAnchoredPosition().y, -100.0f) << "pulling past the edge meets resistance";
    host.Step(60);
    EXPECT_NEAR(content->GetAnchoredPosition().y, 0.0f, 0.5f);

    // The content is back near 0, so the flick starts inside the range. It covers 50 pixels in
    // each of its four frames, which leaves a speed at the release.
    Drag({640, 300}, {640, 500}, 4); // a flick upwards
    const float released = content->GetAnchoredPosition().y;
    EXPECT_GT(scroll->GetVelocity().y, 0.0f);
    host.Step(5);
    EXPECT_GT(content->GetAnchoredPosition().y, released) << "it glides on";
    host.Step(600);
    // Compared exactly: the glide has to come to a full stop, not just become very slow.
    EXPECT_EQ(scroll->GetVelocity().y, 0.0f);
    // The range ends at 700; the half unit is tolerance for content that settles back at the
    // elastic end.
    EXPECT_LE(content->GetAnchoredPosition().y, 700.5f);
}

} // namespace
