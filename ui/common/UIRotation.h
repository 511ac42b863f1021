#pragma once

// UIRotation: spins its object about the axis towards the viewer at a constant speed, clockwise on the
// screen for a positive speed.

#include "engine/Component.h"

class UIRotation final : public engine::Component {
public:
    // Degrees per second.
    float 旋转速度 = 0.0f;

protected:
    void Update() override;
};
