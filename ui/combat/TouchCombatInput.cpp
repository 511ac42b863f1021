/*
 * Merges the on-screen controls with the desktop keys. Each control may be unset, in which case
 * the keys alone answer.
 */
#include "ui/combat/TouchCombatInput.h"

#include "ui/combat/CombatKeys.h"

TouchCombatInput::~TouchCombatInput() = default;

engine::Vector2 TouchCombatInput::移动方向() const {
    const engine::Vector2 stick = 移动摇杆 ? 移动摇杆->方向 : engine::Vector2::Zero();
    // Any stick deflection wins outright; the two directions are not added.
    return stick != engine::Vector2::Zero() ? stick : CombatKeys::Move();
}

bool TouchCombatInput::射击() const {
    return (射击按钮 && 射击按钮->按下) || CombatKeys::Fire();
}

bool TouchCombatInput::换弹匣() const {
    return (换弹匣按钮 && 换弹匣按钮->弹起) || CombatKeys::Reload();
}

bool TouchCombatInput::拾取武器() const {
    return (拾取武器按钮 && 拾取武器按钮->弹起) || CombatKeys::PickUp();
}

// Ends the held reload and pick-up requests, which would otherwise be answered again on the next
// read; the base class clears its own part last.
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
