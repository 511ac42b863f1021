#pragma once

// UICombatGD: the designers' panel of the combat screen. It switches itself off as soon as the engine
// creates it and does nothing else.

#include "engine/Component.h"

class UICombatGD final : public engine::Component {
protected:
    void Awake() override;
};
