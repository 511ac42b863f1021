#pragma once

// SingleInstant: the ammunition of the instant-hit weapons. Fired, it casts one ray of fixed length
// through the physics world, collects every unit it may hurt along the ray up to the nearest
// obstacle that stops it, orders them by distance (a stable sort, so that peers agree on equal
// distances: units before an obstacle at the same distance, and otherwise the engine's report
// order), deals the damage to each in turn, multiplying it by the penetration factor after every
// target, and destroys itself, all inside Shoot. Each unit is hit once, at its first reported
// fixture. The end point and the hits stay readable after the destruction (the handle keeps the
// object).

#include "combat/Ammo.h"
#include "combat/HitImpact.h"
#include "foundation/BlockRecycler.h"
#include "math/Fix64.h"
#include "math/Fix64Vector3.h"

#include <vector>

class SingleInstant : public Ammo {
public:
    struct HitInfo {
        CSRef<SceneObject> sobj;
        Fix64Vector3 hitPos; // where the ray met it, at the height of the shot
        Fix64 distance;      // from the start of the ray
        Fix64Vector3 normal; // height 0
    };
    // Its room comes from the recycled blocks: a shot allocates nothing for its hits.
    using HitList = std::vector<HitInfo, RecyclingAllocator<HitInfo>>;

    explicit SingleInstant(const CSRef<Scene>& scene);
    SingleInstant(const CSRef<Scene>& scene, Fix64 damage, Fix64 distance, Fix64 penetrateDamageAttenuate,
                  HitImpact hitImpact);

    // mDamage in an initialised combat, else 0.
    Fix64 damage() const;
    Fix64 distance() const { return mDistance; }
    Fix64 penetrateDamageAttenuate() const { return mPenetrateDamageAttenuate; }
    const Fix64Vector3& shootDir() const { return mShootDir; }
    const Fix64Vector3& endPosition() const { return mEndPosition; }
    const HitList& hitUnits() const { return mHitUnits; }

    CSRef<Ammo> Clone(const CSRef<Scene>& scene) override;
    HitImpact GetHitImpact() override { return mHitImpact; }
    void Shoot(const CSRef<CombatUnit>& shooter, Layer layer, Fix64Vector3 shootPos,
               Fix64Vector3 shootDir) override;

protected:
    virtual void ShootImpl(Fix64Vector3 shootPos, Fix64Vector3 shootDir);

private:
    Fix64 mDamage;
    Fix64 mDistance;
    Fix64 mPenetrateDamageAttenuate;
    Fix64Vector3 mShootDir;
    HitImpact mHitImpact = HitImpact::无;
    Fix64Vector3 mEndPosition;
    HitList mHitUnits;
};
