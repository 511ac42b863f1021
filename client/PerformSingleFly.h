#pragma once

// The projectile presentations: the view walks the positions the simulation reports, at the
// ammunition's own speed, so that it moves smoothly between logic ticks and never overtakes the last
// reported position. Kinds: a plain bullet, a pellet that shrinks while it slows down, an arrow that
// stays stuck where it hit, and a spinning camera-facing pellet that plays a sound when it bounces.

#include "client/PerformAmmo.h"
#include "engine/LineRenderer.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"
#include "foundation/CSRef.h"
#include "math/Fix64.h"

#include <deque>

class CombatUnit;

class PerformSingleFly : public PerformAmmo {
public:
    PerformSingleFly() = default;
    PerformSingleFly(const PerformSingleFly& other)
        : PerformAmmo(other) {}

    void SetAmmo(const CSRef<Ammo>& ammo) override;
    void ClearAmmo() override;
    void SetToCache() override;

    // The positions reported and not yet reached by the view.
    const std::deque<engine::Vector3>& samplePathes() const { return mSampleMovePathes; }

protected:
    void Update() override;
    // One walk of the reported path by the ammunition's speed over `deltaTime`.
    virtual void Step(float deltaTime);
    void OnPositionChanged();

    std::deque<engine::Vector3> mSampleMovePathes;
    float mMoveSpeed = 0.0f;
    bool mListensPosition = false;
};

class PerformBullet final : public PerformSingleFly {
public:
    using PerformSingleFly::PerformSingleFly;
};

class PerformShotBullet final : public PerformSingleFly {
public:
    PerformShotBullet() = default;
    PerformShotBullet(const PerformShotBullet&) = default;

    void SetAmmo(const CSRef<Ammo>& ammo) override;
    void ClearAmmo() override;
    void GetFromCache() override;
    void OnAttenuate(const Fix64& a);

    float Z方向一半大小 = 0.5f;
};

class PerformArrow final : public PerformSingleFly {
public:
    PerformArrow() = default;
    PerformArrow(const PerformArrow&) = default;

    void GetFromCache() override;
    void OnHited(const CSRef<SceneObject>& otherOne, Fix64Vector3 beAttackNormal,
                 Fix64Vector3 beAttackPos) override;
    void SetToCache() override;

    bool stuck() const { return mStuck; }
    bool trailOn() const { return mTrailRenderer && mTrailRenderer->IsEnabled(); }

    float 停留时间 = 5.0f;

protected:
    void Awake() override;
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    void Stick(const CSRef<SceneObject>& otherOne, Fix64Vector3 beAttackPos);
    void OnUnitDestroyed();
    void Unstick();

    engine::Handle<engine::TrailRenderer> mTrailRenderer;
    bool mStuck = false;
    float mElapsed = 0.0f;
    float mTrailElapsed = 0.0f;
    CSWeakRef<CombatUnit> mStuckUnit;
    bool mStuckInUnit = false;
};

class PerformGuardShotgunBullet final : public PerformSingleFly {
public:
    PerformGuardShotgunBullet() = default;
    PerformGuardShotgunBullet(const PerformGuardShotgunBullet&) = default;

    void _CreateCombatCache() override;
    void SetAmmo(const CSRef<Ammo>& ammo) override;
    void ClearAmmo() override;
    void OnReflect();

    engine::Handle<engine::SoundSource> 反弹音效;
    float 旋转速度 = 360.0f;
    engine::Quaternion 旋转 = engine::Quaternion::Identity();

protected:
    void Awake() override;
    void Step(float deltaTime) override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Handle<AudioCacher> ReflectAudioCacher() const;

    engine::Handle<engine::GameObject> 公告板物体;
    engine::Handle<AudioCacher> m反弹音效Cacher;
};
