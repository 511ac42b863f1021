/*
 * Keeps ground shadows in step with the objects that cast them. PlaneShadow writes a flattening
 * matrix and a colour into its material: at Start, when a setter changes a value, and when its
 * root's pose changes. The circle and square shadows touch no material; they move their own
 * transforms under their parent. The work of each frame is done in LateUpdate.
 */
#include "client/GroundShadows.h"

#include "engine/Transform.h"

#include <cmath>

namespace {

float Element(const engine::Vector4& v, int i) {
    switch (i) {
    case 0:
        return v.x;
    case 1:
        return v.y;
    case 2:
        return v.z;
    default:
        return v.w;
    }
}

} // namespace

// Builds d * I - light * ground^T for column vectors, so a point p lands on p - light * (ground .
// p) / d after the division by w. With the plane (0, 1, 0, -0.01) and the light (3, 4, 0, 0), d is
// 4 and the point (0, 2, 0) becomes (-5.97, 0.04, 0, 4), that is (-1.4925, 0.01, 0). A light
// parallel to the plane gives d = 0 and no usable projection.
engine::Matrix4x4 PlaneShadow::GenPlaneShadowMat(engine::Vector4 ground, engine::Vector4 lightPos) {
    const float d =
        ground.x * lightPos.x + ground.y * lightPos.y + ground.z * lightPos.z + ground.w * lightPos.w;
    engine::Matrix4x4 m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const float lp = Element(lightPos, r) * Element(ground, c);
            m(r, c) = r == c ? d - lp : -lp;
        }
    }
    return m;
}

void PlaneShadow::Start() {
    // The renderer comes first because both setters below return without it. Values set before
    // Start are only stored, and reach the material here.
    mRenderer = GetComponent<engine::Renderer>();
    SetShadowColor();
    SetShadowMat();
}

void PlaneShadow::LateUpdate() {
    if (!RootTransform) {
        return;
    }
    const engine::Transform& root = RootTransform->GetTransform();
    const engine::Vector3 position = root.GetPosition();
    const engine::Quaternion rotation = root.GetRotation();
    // mLastRotation starts as all zeros, which no rotation equals, so the first frame gets past
    // this test.
    if (position == mLastPosition && rotation == mLastRotation) {
        return;
    }
    SetShadowMat();
    mLastPosition = position;
    mLastRotation = rotation;
}

void PlaneShadow::SetShadowMat() {
    if (!mRenderer || !RootTransform) {
        return;
    }
    const engine::Transform& root = RootTransform->GetTransform();
    const engine::Matrix4x4 world =
        engine::Matrix4x4::TRS(root.GetPosition(), root.GetRotation(), engine::Vector3::One());
    if (const auto material = mRenderer->GetMaterial(PlaneShadowMatIndex)) {
        material->SetMatrix(kShadowMat, GenPlaneShadowMat(mGround, mLightPos) * world);
    }
}

void PlaneShadow::SetShadowColor() {
    if (!mRenderer) {
        return;
    }
    if (const auto material = mRenderer->GetMaterial(PlaneShadowMatIndex)) {
        material->SetVector(kShadowColor, {mShadowColor.r, mShadowColor.g, mShadowColor.b, mShadowColor.a});
    }
}

void PlaneShadow::lightPos(engine::Vector3 value) {
    mLightPos = {value.x, value.y, value.z, 0.0f};
    SetShadowMat();
}

void PlaneShadow::ground(engine::Vector4 value) {
    const float length =
        std::sqrt(value.x * value.x + value.y * value.y + value.z * value.z + value.w * value.w);
    const float scale = length > 0.0f ? 1.0f / length : 0.0f;
    mGround = {value.x * scale, value.y * scale, value.z * scale, -value.w};
    SetShadowMat();
}

void PlaneShadow::shadowColor(engine::Color value) {
    mShadowColor = value;
    SetShadowColor();
}

void PlaneShadow::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(RootTransform);
    visit(mRenderer);
}

void CircleShadow::Awake() {
    // Kept in world space, so that LateUpdate can undo the turning inherited from the parent.
    originRotation = GetTransform().GetRotation();
}

void CircleShadow::LateUpdate() {
    engine::Transform& t = GetTransform();
    const engine::Handle<engine::GameObject> parent = GetGameObject()->GetParent();
    if (parent) {
        const engine::Vector3 at = parent->GetTransform().GetPosition();
        t.SetPosition({at.x, groundHeight, at.z});
    }
    if (!rotationEnable) {
        t.SetRotation(originRotation);
        return;
    }
    engine::Vector3 forward = t.GetForward();
    forward.y = 0.0f;
    // A forward that points straight up or down flattens to zero and has no heading, so the last
    // rotation stays.
    if (forward.SqrMagnitude() > 0.0f) {
        t.SetRotation(engine::Quaternion::LookRotation(forward.Normalized(), engine::Vector3::Up()));
    }
}

void SquareShadow::LateUpdate() {
    engine::Transform& t = GetTransform();
    // At the right height nothing is written: as a child, the shadow already follows its parent
    // sideways.
    if (t.GetPosition().y == groundHeight) {
        return;
    }
    const engine::Handle<engine::GameObject> parent = GetGameObject()->GetParent();
    if (parent) {
        const engine::Vector3 at = parent->GetTransform().GetPosition();
        t.SetPosition({at.x, groundHeight, at.z});
    }
}
