#include "combat/GuardShotgunBullet.h"

#include "combat/physics/PhyBody.h"
#include "combat/physics/PhyContact.h"
#include "foundation/Util.h"
#include "math/Fix64Vector2.h"

GuardShotgunBullet::GuardShotgunBullet(const CSRef<Scene>& scene)
    : SingleFly(scene) {}

GuardShotgunBullet::GuardShotgunBullet(const CSRef<Scene>& scene, Fix64 damage, Fix64 moveSpeed,
                                       Fix64 liveTime, HitImpact hitImpact, CSRef<PhyShape> phyShape)
    : SingleFly(scene, damage, moveSpeed, liveTime, hitImpact, std::move(phyShape)) {}

void GuardShotgunBullet::OnHit(IBeAttacker* beAttacker, const PhyContact& contact) {
    const CSRef<SceneObject> other = contact.otherOne ? contact.otherOne->sceneObject() : nullptr;
    if (other && other->layer() == Layer::SceneObstacle && mReflectTime >= 1) {
        mReflectTime -= 1;
        mMoveDir = Fix64Vector3::Reflect(mMoveDir, Util::V2ConvertV3(contact.normal, Fix64::Zero));
        mBouncedOff = other;
        onReflect.Fire();
        return;
    }
    if (other && LeavesBouncedObstacle(*other, contact)) {
        return;
    }
    SingleFly::OnHit(beAttacker, contact);
}

bool GuardShotgunBullet::LeavesBouncedObstacle(const SceneObject& other, const PhyContact& contact) const {
    if (mBouncedOff.get() != &other || !contact.points || contact.points->empty()) {
        return false;
    }
    const Fix64Vector2 toContact = contact.points->front() - Util::V3ConvertV2(position());
    return Fix64Vector2::Dot(toContact, Util::V3ConvertV2(mMoveDir)) <= Fix64::Zero;
}

CSRef<Ammo> GuardShotgunBullet::Clone(const CSRef<Scene>& scene) {
    CSRef<GuardShotgunBullet> ammo = SceneObject::Create<GuardShotgunBullet>(scene);
    CopyValuesTo(*ammo);
    return ammo;
}
