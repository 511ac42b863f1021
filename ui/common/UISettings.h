#pragma once

// UISettings: the settings dialog with two switches, sound ("Audio") and fixed joystick
// ("FixedJoystick"), made from "UIs/UISettings" on its first use in a scene. Opening shows the stored
// states; a switch stores its new state at once. UIMainSettings and UIMainJoinQQ are the main screen's
// buttons that open it and the players' chat-group page.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "ui/common/UIToggle.h"

#include <string_view>

class UISettings final : public engine::Component {
public:
    static constexpr std::string_view kResource = "UIs/UISettings";
    static constexpr float kFadeTime = 0.1f;

    static engine::Handle<UISettings> instance();
    static void Show();
    // Only when the window exists.
    static void Hide();
    void ShowThis();
    void HideThis();
    // The close button.
    void OnExit();

    engine::Handle<engine::GameObject> 设置;
    engine::Handle<UIToggle> 声音;
    engine::Handle<UIToggle> 固定摇杆;
    engine::Handle<engine::GameObject> 设置界面;

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override {
        visit(设置);
        visit(声音);
        visit(固定摇杆);
        visit(设置界面);
    }
};

class UIMainSettings final : public engine::Component {
public:
    void OnClick();
};

class UIMainJoinQQ final : public engine::Component {
public:
    // Opens the chat group's invitation page (a build setting) in the system browser; false, logged,
    // when there is none or the address is refused.
    bool OnClick();
};
