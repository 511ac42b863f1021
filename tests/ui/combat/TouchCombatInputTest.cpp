// The touch source: the joystick (floating or fixed, kept inside its range area at any window size),
// the buttons' held and released flags, and Clear.

#include "ui/combat/TouchCombatInput.h"

#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputSimulator.h"
#include "engine/ui/RectTransform.h"
#include "foundation/GameSettings.h"

#include <gtest/gtest.h>

#include <string>

using engine::Vector2;

namespace {

// A combat screen at the reference resolution 1280 x 720: the joystick covers the left half, its base
// starts at (-100, -100) from the half's centre, and the range area spans x -250 to 50 and y -250 to 50
// of that centre. The fire, reload and pick-up buttons sit on the right.
class TouchInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto canvasObject = engine::GameObject::Create("Canvas");
        canvasObject->AddComponent<engine::ui::RectTransform>();
        canvasObject->AddComponent<engine::ui::Canvas>();

        auto stickObject = Rect("Joystick", canvasObject, {320, 360}, {640, 720}, {0, 0});
        stickObject->AddComponent<engine::ui::Image>();
        stick = stickObject->AddComponent<UIMoveJoystick>();
        stick->中心 =
            Rect("Base", stickObject, {-100, -100}, {120, 120})->GetComponent<engine::ui::RectTransform>();
        stick->摇杆帽 = Rect("Cap", stick->中心->GetGameObject(), {0, 0}, {60, 60})
                            ->GetComponent<engine::ui::RectTransform>();
        stick->摇杆移动范围 =
            Rect("Range", stickObject, {-100, -100}, {300, 300})->GetComponent<engine::ui::RectTransform>();
        stick->移动范围 = 50.0f;

        auto inputObject = engine::GameObject::Create("CombatInput");
        source = inputObject->AddComponent<TouchCombatInput>();
        source->移动摇杆 = stick;
        source->射击按钮 = Button("Fire", canvasObject, {1100, 150});
        source->换弹匣按钮 = Button("Reload", canvasObject, {1100, 350});
        source->拾取武器按钮 = Button("PickUp", canvasObject, {950, 150});
        host.Step();
    }

    // A rectangle whose anchors sit at the parent's pivot (or at `anchor` of the parent).
    static engine::Handle<engine::GameObject> Rect(const std::string& name,
                                                   const engine::Handle<engine::GameObject>& parent,
                                                   Vector2 position, Vector2 size,
                                                   Vector2 anchor = {0.5f, 0.5f}) {
        auto object = engine::GameObject::Create(name, parent);
        auto rect = object->AddComponent<engine::ui::RectTransform>();
        rect->SetAnchors(anchor, anchor);
        rect->SetAnchoredPosition(position);
        rect->SetSizeDelta(size);
        return object;
    }
    static engine::Handle<UIInteractiveButton>
    Button(const std::string& name, const engine::Handle<engine::GameObject>& parent, Vector2 centre) {
        auto object = Rect(name, parent, centre, {120, 120}, {0, 0});
        object->AddComponent<engine::ui::Image>();
        return object->AddComponent<UIInteractiveButton>();
    }
    // A screen pixel for a point given in the joystick's own space, at `scale` pixels a unit.
    static Vector2 Screen(Vector2 local, float scale = 1.0f) { return (local + Vector2{320, 360}) * scale; }

    Vector2 Base() const { return stick->中心->GetAnchoredPosition(); }
    Vector2 Cap() const { return stick->摇杆帽->GetAnchoredPosition(); }

    engine::TestHost host;
    engine::ui::InputSimulator input{host.GetRecord()};
    engine::Handle<UIMoveJoystick> stick;
    engine::Handle<TouchCombatInput> source;
};

void ExpectNear(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST_F(TouchInputTest, AFixedJoystickGivesAUnitDirectionOffCentreAndNeverMovesItsBase) {
    GameSettings::SetFixedJoystick(true);
    input.Press(1, Screen({-100, -100})); // exactly on the centre
    host.Step();
    ExpectNear(source->移动方向(), {0, 0});
    input.Release(1);
    host.Step();
    input.Press(1, Screen({-100, -101})); // one unit below the centre
    host.Step();
    ExpectNear(source->移动方向(), {0, -1});
    ExpectNear(Cap(), {0, -1});
    input.Move(1, Screen({100, -100})); // far to the right: the cap stops at its range
    host.Step();
    ExpectNear(source->移动方向(), {1, 0});
    ExpectNear(Cap(), {50, 0});
    ExpectNear(Base(), {-100, -100});
    input.Release(1);
    host.Step();
    ExpectNear(source->移动方向(), {0, 0});
    ExpectNear(Cap(), {0, 0});
    ExpectNear(Base(), {-100, -100});
}

TEST_F(TouchInputTest, AFloatingJoystickPutsItsBaseUnderTheFingerInsideTheRangeArea) {
    GameSettings::SetFixedJoystick(false);
    input.Press(1, Screen({-200, 0}));
    host.Step();
    ExpectNear(Base(), {-200, 0});
    ExpectNear(source->移动方向(), {0, 0}); // until the finger moves
    input.Release(1);
    host.Step();
    ExpectNear(Base(), {-100, -100}); // back where it started

    // Outside the area: the base goes to the nearest point of its border; the direction is taken from
    // the real touch.
    input.Press(2, Screen({200, 0}));
    host.Step();
    ExpectNear(Base(), {50, 0});
    ExpectNear(source->移动方向(), {1, 0});
    ExpectNear(Cap(), {50, 0});
}

TEST_F(TouchInputTest, TheBaseLandsInTheSamePlaceAtAnyWindowSize) {
    GameSettings::SetFixedJoystick(false);
    for (const float scale : {2.0f, 0.5f, 1.5f}) {
        host.GetRecord().SetSize({static_cast<int>(1280 * scale), static_cast<int>(720 * scale)});
        host.Step();
        input.Press(1, Screen({200, -50}, scale));
        host.Step();
        ExpectNear(Base(), {50, -50});
        ExpectNear(source->移动方向(), {1, 0});
        input.Release(1);
        host.Step();
        input.Press(1, Screen({-200, 20}, scale));
        host.Step();
        ExpectNear(Base(), {-200, 20});
        input.Release(1);
        host.Step();
    }
}

TEST_F(TouchInputTest, FireStaysHeldOffTheButtonAndReleasesWaitForClear) {
    input.Press(3, {1100, 150});
    host.Step();
    EXPECT_TRUE(source->射击());
    input.Move(3, {700, 500}); // slides off the button
    host.Step();
    EXPECT_TRUE(source->射击());
    source->Clear(); // the held press is not cleared
    EXPECT_TRUE(source->射击());
    input.Release(3);
    host.Step();
    EXPECT_FALSE(source->射击());

    input.Press(4, {1100, 350});
    host.Step();
    EXPECT_FALSE(source->换弹匣());
    input.Release(4);
    input.Press(5, {950, 150});
    host.Step();
    input.Release(5);
    host.Step(3);
    EXPECT_TRUE(source->换弹匣());
    EXPECT_TRUE(source->拾取武器());
    source->选择英雄(HeroType::GhostSword);
    source->Clear();
    EXPECT_FALSE(source->换弹匣());
    EXPECT_FALSE(source->拾取武器());
    EXPECT_EQ(source->选择英雄(), HeroType::None);
}

} // namespace
