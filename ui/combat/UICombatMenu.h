#pragma once

// UICombatMenu: the pause menu of a match (resume, settings, leave). It does not pause the match: the
// simulation runs on while the menu shows. Leaving is one action: the first press of the exit disables
// it, and the leave request goes to the main server only in an online match (an offline match has
// nothing on the server to leave).

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine::ui {
class Button;
} // namespace engine::ui

class UICombatMenu final : public engine::Component {
public:
    ~UICombatMenu() override;

    static engine::Handle<UICombatMenu> instance();

    // The menu's panel.
    engine::Handle<engine::GameObject> 界面;
    // The menu button on the display (the tutorial hides it).
    engine::Handle<engine::GameObject> 按钮;
    // The panel's exit control, disabled by its first press.
    engine::Handle<engine::ui::Button> 退出按钮;

    void Show();
    void OnResumeClick();
    void OnSettingClick();
    void OnExitClick();

    bool isLeaving() const { return mLeaving; }

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    bool mLeaving = false;
};
