#pragma once

// UIInteractiveButton: a button of the combat screen read as flags rather than callbacks. `按下` is
// true while the button is held (a press that slides off stays held until the finger lifts); `弹起`
// and `点击` are set when a press is released or a click completes, and stay set until Clear.

#include "engine/Component.h"
#include "engine/ui/PointerEvents.h"

class UIInteractiveButton : public engine::Component,
                            public engine::ui::PointerClickHandler,
                            public engine::ui::PointerDownHandler,
                            public engine::ui::PointerUpHandler,
                            public engine::ui::PointerExitHandler {
public:
    ~UIInteractiveButton() override;

    bool 点击 = false;
    bool 按下 = false;
    bool 弹起 = false;

    // Forgets a click and a release; a held press stays held.
    virtual void Clear();
    void OnPointerClick(const engine::ui::PointerEventData& event) override;
    void OnPointerDown(const engine::ui::PointerEventData& event) override;
    void OnPointerUp(const engine::ui::PointerEventData& event) override;
    void OnPointerExit(const engine::ui::PointerEventData& event) override;
};
