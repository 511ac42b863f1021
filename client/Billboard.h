#pragma once

// Billboard: turns a flat sprite to face the combat camera while its up axis points along the forward
// direction of a followed object, as seen on the screen (bullet sprites). The owner may run Step
// directly so the sprite is oriented before it is first drawn.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

class Billboard : public engine::Component {
public:
    // The object whose forward axis gives the direction to point along.
    engine::Handle<engine::GameObject> followTransform;

    // Nothing without a combat presentation, its camera or a followed object.
    void Step();

protected:
    void Update() override { Step(); }
    void VisitReferences(engine::ReferenceVisitor& visit) override { visit(followTransform); }
};

// BillboardFollowDir: keeps its object parallel to the screen, facing the viewer.
class BillboardFollowDir : public engine::Component {
public:
    void Step();

protected:
    void Start() override { Step(); }
    void Update() override { Step(); }
};
