// The desktop's keys in a match, through the engine's simulated keys: they move, fire, reload and pick
// up beside the touch source's joystick and buttons (the stick, when pushed, has the say over the move
// keys); Escape opens the pause menu and resumes; Q closes an open sniper scope and, with no sniper gun
// held, never fires.

#include "ui/combat/CombatKeys.h"

#include "client/CombatWindows.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/ui/InputSimulator.h"
#include "ui/combat/TouchCombatInput.h"
#include "ui/combat/UICombatMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using engine::KeyCode;
using engine::Vector2;

namespace {

class CombatKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto inputObject = engine::GameObject::Create("触摸输入");
        source = inputObject->AddComponent<TouchCombatInput>();
        source->移动摇杆 = engine::GameObject::Create("摇杆")->AddComponent<UIMoveJoystick>();
        source->射击按钮 = engine::GameObject::Create("射击")->AddComponent<UIInteractiveButton>();
        source->换弹匣按钮 = engine::GameObject::Create("换弹")->AddComponent<UIInteractiveButton>();
        source->拾取武器按钮 = engine::GameObject::Create("拾取")->AddComponent<UIInteractiveButton>();
        inputObject->AddComponent<CombatKeyShortcuts>();
        host.Step();
    }

    // Holds or releases `key` and runs one frame.
    void Key(KeyCode key, bool held) {
        input.Key(key, held);
        host.Step();
    }

    engine::TestHost host;
    engine::ui::InputSimulator input{host.GetRecord()};
    engine::Handle<TouchCombatInput> source;
};

TEST_F(CombatKeysTest, MoveKeysAndArrowsMoveWhileTheStickIsAtRest) {
    struct Case {
        KeyCode first;
        KeyCode second; // None for one key alone
        Vector2 expected;
    };
    const float d = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {KeyCode::W, KeyCode::None, {0, 1}},     {KeyCode::DownArrow, KeyCode::None, {0, -1}},
        {KeyCode::A, KeyCode::UpArrow, {-d, d}}, {KeyCode::RightArrow, KeyCode::S, {d, -d}},
        {KeyCode::A, KeyCode::D, {-1, 0}}, // left over right
    };
    for (const Case& c : cases) {
        input.Key(c.first, true);
        if (c.second != KeyCode::None) {
            input.Key(c.second, true);
        }
        host.Step();
        EXPECT_NEAR(source->移动方向().x, c.expected.x, 1e-5f) << static_cast<int>(c.first);
        EXPECT_NEAR(source->移动方向().y, c.expected.y, 1e-5f) << static_cast<int>(c.first);
        input.Key(c.first, false);
        if (c.second != KeyCode::None) {
            input.Key(c.second, false);
        }
        host.Step();
        EXPECT_EQ(source->移动方向(), Vector2::Zero());
    }
    // A pushed stick is followed, whatever keys are held.
    input.Key(KeyCode::W, true);
    host.Step();
    source->移动摇杆->方向 = {1, 0};
    EXPECT_EQ(source->移动方向(), Vector2(1, 0));
}

TEST_F(CombatKeysTest, FireIsHeldWithItsKeyAndReloadAndPickUpAskedOnRelease) {
    EXPECT_FALSE(source->射击());
    Key(CombatKeys::kFire, true);
    EXPECT_TRUE(source->射击());
    host.Step();
    EXPECT_TRUE(source->射击()) << "held over frames";
    Key(CombatKeys::kFire, false);
    EXPECT_FALSE(source->射击());

    Key(CombatKeys::kReload, true);
    EXPECT_FALSE(source->换弹匣()) << "asked when released";
    Key(CombatKeys::kReload, false);
    EXPECT_TRUE(source->换弹匣());
    host.Step();
    EXPECT_FALSE(source->换弹匣()) << "once";

    for (const KeyCode key : {CombatKeys::kPickUp, CombatKeys::kPickUpToo}) {
        Key(key, true);
        Key(key, false);
        EXPECT_TRUE(source->拾取武器()) << static_cast<int>(key);
        host.Step();
        EXPECT_FALSE(source->拾取武器());
    }

    // The on-screen button still works beside the keys.
    source->射击按钮->按下 = true;
    EXPECT_TRUE(source->射击());
}

TEST_F(CombatKeysTest, EscapeOpensThePauseMenuAndResumes) {
    auto menuObject = engine::GameObject::Create("UICombatMenu");
    auto menu = menuObject->AddComponent<UICombatMenu>();
    menu->界面 = engine::GameObject::Create("界面", menuObject);
    menu->按钮 = engine::GameObject::Create("按钮", menuObject);
    menu->界面->SetActive(false);
    host.Step();
    Key(CombatKeys::kMenu, true);
    EXPECT_TRUE(menu->界面->IsActiveSelf());
    host.Step();
    EXPECT_TRUE(menu->界面->IsActiveSelf()) << "a held key acts once";
    Key(CombatKeys::kMenu, false);
    Key(CombatKeys::kMenu, true);
    EXPECT_FALSE(menu->界面->IsActiveSelf()) << "pressed again: resumed";
    Key(CombatKeys::kMenu, false);

    // Where the display hides the menu button (the tutorial), the key opens nothing.
    menu->按钮->SetActive(false);
    Key(CombatKeys::kMenu, true);
    EXPECT_FALSE(menu->界面->IsActiveSelf());
}

TEST_F(CombatKeysTest, TheScopeKeyClosesAnOpenScopeAndFiresNothingWithoutASniperGun) {
    Key(CombatKeys::kScope, true);
    EXPECT_FALSE(source->射击()) << "no sniper gun held: nothing to open";
    Key(CombatKeys::kScope, false);

    // A stand-in scope behind the window hooks.
    auto open = std::make_shared<bool>(false);
    CombatWindows::Hooks& hooks = CombatWindows::hooks();
    const CombatWindows::Hooks saved = hooks;
    hooks.isSniperMirrorShown = [open] {
        return *open;
    };
    hooks.showSniperMirror = [open] {
        *open = true;
    };
    hooks.hideSniperMirror = [open] {
        *open = false;
    };
    CombatWindows::ShowSniperMirror();
    host.Step(); // the frame ends with the scope open
    Key(CombatKeys::kScope, true);
    EXPECT_FALSE(*open);
    EXPECT_FALSE(source->射击()) << "closing is no shot";
    host.Step();
    EXPECT_FALSE(*open) << "a held key does not open it again";
    Key(CombatKeys::kScope, false);
    hooks = saved;
}

} // namespace
