/*
 * Pointer events only set or clear flags here, and other code polls them.
 */
#include "ui/combat/UIInteractiveButton.h"

UIInteractiveButton::~UIInteractiveButton() = default;

void UIInteractiveButton::Clear() {
    点击 = false;
    弹起 = false;
}

void UIInteractiveButton::OnPointerClick(const engine::ui::PointerEventData&) {
    点击 = true;
    // A click ends the hold too, so the order of click and release does not matter.
    按下 = false;
}

void UIInteractiveButton::OnPointerDown(const engine::ui::PointerEventData&) {
    按下 = true;
}

void UIInteractiveButton::OnPointerUp(const engine::ui::PointerEventData&) {
    按下 = false;
    弹起 = true;
}

void UIInteractiveButton::OnPointerExit(const engine::ui::PointerEventData&) {
    // A press that slides off the button stays held.
}
