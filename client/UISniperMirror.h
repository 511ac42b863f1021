#pragma once

// UISniperMirror: the sniper scope overlay of the weapon HUD. Until the combat screen builds its own,
// this stand-in keeps the state the sniper gun reads: shown or not, and when it was opened. It lives on
// a persistent object made on first use.

#include "engine/Component.h"
#include "engine/Handle.h"

class UISniperMirror final : public engine::Component {
public:
    // The overlay, made on first use.
    static engine::Handle<UISniperMirror> instance();
    // The overlay when it exists; never makes one.
    static engine::Handle<UISniperMirror> existing();

    bool IsShow() const { return mShow; }
    // Opens the scope and records the opening time (engine seconds).
    void Show();
    void Hide() { mShow = false; }

    // Engine seconds at the last Show.
    float 开镜时间 = 0.0f;

private:
    bool mShow = false;
};

// SniperTarget: the circle on the ground that shows the aim radius while the scope is open.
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
