#pragma once

// TargetCircle: the ring on the ground under the local hero's current target. After each rendered
// frame it stands under the target's presentation, scaled to the target's size (at least 1.5 units
// across its radius); with no target to show it is moved out of view.

#include "engine/Component.h"
#include "engine/Vector3.h"

class TargetCircle : public engine::Component {
public:
    static constexpr float kHeight = 0.15f;
    static constexpr float kMinRadius = 1.5f;
    static constexpr engine::Vector3 kHiddenPosition{1000.0f, -1000.0f, 0.0f};

    // Places the ring now (what each rendered frame does).
    void Place();

protected:
    void LateUpdate() override { Place(); }
};
