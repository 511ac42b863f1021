#include "ui/combat/TouchCombatInput.h"

TouchCombatInput::~TouchCombatInput() = default;

engine::Vector2 TouchCombatInput::移动方向() const {
    return 移动摇杆 ? 移动摇杆->方向 : engine::Vector2::Zero();
}

bool TouchCombatInput::射击() const {
    return 射击按钮 && 射击按钮->按下;
}

bool TouchCombatInput::换弹匣() const {
    return 换弹匣按钮 && 换弹匣按钮->弹起;
}

bool TouchCombatInput::拾取武器() const {
    return 拾取武器按钮 && 拾取武器按钮->弹起;
}

void TouchCombatInput::Clear() {
    for (const auto& button : {射击按钮, 换弹匣按钮, 拾取武器按钮}) {
        if (button) {
            button->Clear();
        }
    }
    CombatInput::Clear();
}

void TouchCombatInput::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(移动摇杆);
    visit(射击按钮);
    visit(换弹匣按钮);
    visit(拾取武器按钮);
}
