#pragma once

// SniperTarget: the circle on the ground that shows the aim radius while the sniper scope is open. The
// scope overlay itself belongs to the combat screen and is reached through CombatWindows.

#include "engine/Component.h"
#include "engine/Handle.h"

class SniperTarget final : public engine::Component {
public:
    static engine::Handle<SniperTarget> instance();
    // The match scene's circle: a flat disc one unit across in the local player's colour, hidden.
    static engine::Handle<SniperTarget> Create();

    // Around the local hero's presentation at height 0.1, (2 × radius) across, shown.
    void Show(float radius);
    void Hide();

    engine::Handle<engine::GameObject> 瞄准范围;

protected:
    void Awake() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;
};
