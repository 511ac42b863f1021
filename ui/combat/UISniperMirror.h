#pragma once

// UISniperMirror: the sniper scope overlay of the match screen. The sniper gun's fire input opens it;
// while it is open it checks every rendered frame that the local hero lives and still holds a sniper
// gun, and closes itself otherwise, which ends the gun's aiming mode. Its marker shows whether a wall
// blocks the line from the gun's muzzle to the aim point in the match's own physics; the line is
// tested again only when the aim point has moved.
//
// Main thread only.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Vector3.h"

namespace engine {
class GameObject;
} // namespace engine

class UISniperMirror final : public engine::Component {
public:
    ~UISniperMirror() override;

    static engine::Handle<UISniperMirror> instance();

    engine::Handle<engine::GameObject> 狙击镜;
    engine::Handle<engine::GameObject> 无法攻击到;
    // Engine seconds at the last opening.
    float 开镜时间 = 0.0f;
    // The aim point at the last line test.
    engine::Vector3 上次的位置;

    bool IsShow() const;
    void Show();
    void Hide();

protected:
    void Awake() override;
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    // Set by an opening: the next frame tests the line wherever the aim point rests.
    bool mRetest = true;
};

// Points the sniper gun's scope calls at the overlay of the running match.
void InstallSniperMirrorHooks();
