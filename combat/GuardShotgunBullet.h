#pragma once

// GuardShotgunBullet: a SingleFly that bounces once off the first bullet-blocking obstacle it meets
// (no damage, a mirrored flight direction from the next tick, the heading unchanged) and ends on the
// next thing it may hurt, that obstacle kind included. The obstacle it bounced off is not that next
// thing while the pellet is leaving it: a pellet still overlapping it after the bounce is touching it
// again at the next physics step, which is no new hit.

#include "combat/SingleFly.h"
#include "foundation/ListenEvent.h"

class GuardShotgunBullet : public SingleFly {
public:
    explicit GuardShotgunBullet(const CSRef<Scene>& scene);
    GuardShotgunBullet(const CSRef<Scene>& scene, Fix64 damage, Fix64 moveSpeed, Fix64 liveTime,
                       HitImpact hitImpact, CSRef<PhyShape> phyShape);

    int reflectTime() const { return mReflectTime; }
    CSRef<Ammo> Clone(const CSRef<Scene>& scene) override;

    ListenEvent<> onReflect;

protected:
    void OnHit(IBeAttacker* beAttacker, const PhyContact& contact) override;

private:
    // Whether this contact with the obstacle bounced off lies behind the pellet's flight.
    bool LeavesBouncedObstacle(const SceneObject& other, const PhyContact& contact) const;

    int mReflectTime = 1;
    CSWeakRef<SceneObject> mBouncedOff;
};
