#pragma once

// Shadows of units and packs on the ground.
//
// PlaneShadow: a planar projected shadow. The shadow material (at PlaneShadowMatIndex of the object's
// renderer) gets "_ShadowMat", the matrix that takes a point of the root's local space to the world
// and flattens it onto the ground plane along the light direction, and "_ShadowColor". The matrix is
// worked out again only when the root moves or turns.
//
// CircleShadow and SquareShadow: blob shadows kept flat on the ground under their parent, after each
// rendered frame.

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Matrix4x4.h"
#include "engine/Quaternion.h"
#include "engine/Renderer.h"
#include "engine/Vector3.h"
#include "engine/Vector4.h"

#include <string_view>

class PlaneShadow : public engine::Component {
public:
    static constexpr std::string_view kShadowMat = "_ShadowMat";
    static constexpr std::string_view kShadowColor = "_ShadowColor";

    // Template values.
    int PlaneShadowMatIndex = 0;
    engine::Handle<engine::GameObject> RootTransform;

    // The projection onto `ground` (a, b, c, d with a*x + b*y + c*z + d = 0) along `lightPos` (w = 0).
    static engine::Matrix4x4 GenPlaneShadowMat(engine::Vector4 ground, engine::Vector4 lightPos);

    void SetShadowMat();
    void SetShadowColor();

    engine::Vector3 lightPos() const { return {mLightPos.x, mLightPos.y, mLightPos.z}; }
    void lightPos(engine::Vector3 value);
    engine::Vector4 ground() const { return mGround; }
    // Keeps the normal part normalised and the negated fourth component.
    void ground(engine::Vector4 value);
    engine::Color shadowColor() const { return mShadowColor; }
    void shadowColor(engine::Color value);

protected:
    void Start() override;
    void LateUpdate() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Vector4 mLightPos{3.0f, 4.0f, 0.0f, 0.0f};
    engine::Vector4 mGround{0.0f, 1.0f, 0.0f, -0.01f};
    engine::Color mShadowColor{0.0f, 0.0f, 0.0f, 0.3f};
    engine::Handle<engine::Renderer> mRenderer;
    engine::Vector3 mLastPosition;
    engine::Quaternion mLastRotation{0.0f, 0.0f, 0.0f, 0.0f};
};

class CircleShadow : public engine::Component {
public:
    float groundHeight = 0.01f;
    bool rotationEnable = false;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Quaternion originRotation;
};

class SquareShadow : public engine::Component {
public:
    float groundHeight = 0.005f;

protected:
    void LateUpdate() override;
};
