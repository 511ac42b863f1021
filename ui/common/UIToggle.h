#pragma once

// UIToggle: an on/off switch whose mark fades in and out. Togger (bound to the switch's button) fades
// the mark towards the other state over 0.1 s from wherever its opacity stands, flips isOn at once and
// then runs onTrigger. Writing isOn directly does not touch the mark until the next Togger.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/Graphic.h"

#include <functional>

class UIToggle final : public engine::Component {
public:
    static constexpr float kFadeTime = 0.1f;

    engine::Handle<engine::ui::Image> 标记;
    bool isOn = true;
    std::function<void()> onTrigger;

    void Togger();

protected:
    void Start() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override { visit(标记); }
};
