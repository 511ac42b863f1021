/*
 * Holds a transform against its parents by rewriting it in each LateUpdate, after the Update calls
 * that may have moved them. Position and rotation are captured in OnEnable, so enabling again
 * captures a new origin; scale stores nothing and is recomputed from the parent.
 */
#include "ui/common/IgnoreTransforms.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"

void IgnorePosition::OnEnable() {
    originPosition = GetTransform().GetPosition();
}

void IgnorePosition::LateUpdate() {
    GetTransform().SetPosition(originPosition);
}

void IgnoreRotation::OnEnable() {
    originRotation = GetTransform().GetRotation();
}

void IgnoreRotation::LateUpdate() {
    GetTransform().SetRotation(originRotation);
}

void IgnoreScale::LateUpdate() {
    const engine::GameObject* parent = GetGameObject()->GetParentObject();
    if (parent == nullptr) {
        GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
        return;
    }
    const engine::Vector3 scale = parent->GetTransform().GetLossyScale();
    // An axis scaled to nothing cannot be cancelled; it keeps unit scale there.
    const auto inverse = [](float s) {
        return s != 0.0f ? 1.0f / s : 1.0f;
    };
    // A parent world scale of (2, 0.5, 0) gives the local scale (0.5, 2, 1).
    GetTransform().SetLocalScale({inverse(scale.x), inverse(scale.y), inverse(scale.z)});
}
