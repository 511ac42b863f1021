#pragma once

// Keepers that cancel what the parents do, after every frame's updates: IgnorePosition puts its object
// back at the world position it had when activated, IgnoreRotation back at that world rotation, and
// IgnoreScale gives its object the local scale that makes its world scale 1.

#include "engine/Component.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"

class IgnorePosition final : public engine::Component {
public:
    engine::Vector3 originPosition;

protected:
    void OnEnable() override;
    void LateUpdate() override;
};

class IgnoreRotation final : public engine::Component {
public:
    engine::Quaternion originRotation;

protected:
    void OnEnable() override;
    void LateUpdate() override;
};

class IgnoreScale final : public engine::Component {
protected:
    void LateUpdate() override;
};
