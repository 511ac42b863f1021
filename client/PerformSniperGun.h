#pragma once

// PerformSniperGun: the sniper gun's presentation. Its input poll replaces the plain fire command: the
// first press opens the scope; while it is open the stick moves the local player's free camera target
// (the aim point) inside the gun's aim radius around the hero, the aim direction is sent at most every
// 0.05 s, and fire held more than 0.5 s after opening shoots at the first enemy hero under the line of
// sight from the camera to the aim point, or at the aim point itself. Each shot jerks the aim point.

#include "client/PerformShootWeapon.h"
#include "engine/Tween.h"
#include "engine/Vector3.h"
#include "math/Fix64Vector2.h"

class SniperGun;

class PerformSniperGun final : public PerformShootWeapon {
public:
    static constexpr float kOpenDelaySeconds = 0.5f;
    static constexpr float kLookAtSampleSeconds = 0.05f;
    static constexpr float kTargetHeight = 0.1f;

    PerformSniperGun() = default;
    PerformSniperGun(const PerformSniperGun&) = default;

    void CheckInput(Frame& frame, Frame& preFrame, double time, float deltaTime) override;
    engine::Vector3 GetAttackPosition() const;
    void Shake();

    CSRef<SniperGun> sniperGun() const;
    bool aiming() const { return mAiming; }

    float 开镜移动速度 = 50.0f;
    float 枪口抖动高度 = 1.0f;
    float 枪口抖动第一阶段时间 = 0.05f;
    engine::Ease 枪口抖动第一阶段插值类型 = engine::Ease::OutQuad;
    float 枪口抖动第二阶段时间 = 0.3f;
    engine::Ease 枪口抖动第二阶段插值类型 = engine::Ease::InQuad;
    float 枪口抖动随机半径 = 1.0f;
    float 朝向采样时间 = 0.0f;
    Fix64Vector2 朝向;

protected:
    void Update() override;

private:
    void OpenScope();
    // The clamp of the aim point and the aim direction, once per rendered frame while aiming.
    void PlayerRotate();
    // Ends the aiming mode once the overlay is hidden.
    void CheckCloseSniperMirror();

    bool mAiming = false;
    engine::Vector3 mAimCenter;
    engine::Vector3 mLastAimPoint;
    float mAimRadius = 0.0f;
};
