#pragma once

// The instant-shot presentations: the simulation has computed the whole shot before the presentation
// is bound, so binding replays the recorded hits (every hit effect plays at once, nearest first). A
// bare PerformSingleInstant has no way back to its pool; weapon templates use only the two kinds that
// draw a fading line and then return: the laser and the sniper line.

#include "client/PerformAmmo.h"
#include "engine/LineRenderer.h"
#include "engine/Vector3.h"

class PerformSingleInstant : public PerformAmmo {
public:
    PerformSingleInstant() = default;
    PerformSingleInstant(const PerformSingleInstant&) = default;

    // Binds without listening to the ammunition's end or taking its hit callback, and replays its hits.
    void SetAmmo(const CSRef<Ammo>& ammo) override;
    // Whether the kind returns to its pool by itself (the content refuses templates that do not).
    virtual bool ReturnsToPool() const { return false; }
};

class PerformLaser final : public PerformSingleInstant {
public:
    PerformLaser() = default;
    PerformLaser(const PerformLaser&) = default;

    void ShootAmmoImpl() override;
    void SetToCache() override;
    bool ReturnsToPool() const override { return true; }

    bool living() const { return mLiving; }
    const engine::Handle<engine::LineRenderer>& line() const { return 白线; }

    float 存在时间 = 0.15f;
    float 宽度 = 1.0f;

protected:
    void Awake() override;
    void Update() override;
    void VisitReferences(engine::ReferenceVisitor& visit) override;

private:
    engine::Handle<engine::LineRenderer> 白线;
    bool mLiving = false;
    float mElapsed = 0.0f;
};

class PerformSniperBullet final : public PerformSingleInstant {
public:
    PerformSniperBullet() = default;
    PerformSniperBullet(const PerformSniperBullet&) = default;

    void ShootAmmoImpl() override;
    void SetToCache() override;
    bool ReturnsToPool() const override { return true; }

    bool living() const { return mLiving; }

    float 弹线停留时间 = 0.5f;

protected:
    void Update() override;

private:
    void SetAlpha(float alpha);

    bool mLiving = false;
    float mElapsed = 0.0f;
};
