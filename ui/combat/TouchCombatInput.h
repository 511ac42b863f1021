#pragma once

// TouchCombatInput: the touch source of combat input, fed by the on-screen joystick and three buttons.
// Fire is held for as long as its button is; reload and pick-up are asked by releasing their buttons
// and stay asked until the next Clear. The desktop's keys (ui/combat/CombatKeys.h) work beside them: the
// keys move while the stick is at rest, and fire, reload and pick up as the buttons do.

#include "client/CombatInput.h"
#include "engine/Handle.h"
#include "ui/combat/UIInteractiveButton.h"
#include "ui/combat/UIMoveJoystick.h"

class TouchCombatInput : public CombatInput {
public:
    ~TouchCombatInput() override;

    // Set by the scene.
    engine::Handle<UIMoveJoystick> 移动摇杆;
    engine::Handle<UIInteractiveButton> 射击按钮;
    engine::Handle<UIInteractiveButton> 换弹匣按钮;
    engine::Handle<UIInteractiveButton> 拾取武器按钮;

    engine::Vector2 移动方向() const override;
    bool 射击() const override;
    bool 换弹匣() const override;
    bool 拾取武器() const override;
    void Clear() override;

protected:
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};
