#include "combat/SingleFly.h"

#include "combat/Combat.h"
#include "combat/physics/PhyBody.h"
#include "combat/physics/PhyContact.h"
#include "combat/physics/PhyUtil.h"
#include "combat/physics/PhyWorld.h"
#include "foundation/Listener.h"
#include "foundation/Util.h"
#include "math/Fix64Quaternion.h"

#include <utility>

SingleFly::SingleFly(const CSRef<Scene>& scene)
    : Ammo(scene) {
    TakesPhysicStepHooks(false, true);
}

SingleFly::SingleFly(const CSRef<Scene>& scene, Fix64 damage, Fix64 moveSpeed, Fix64 liveTime,
                     HitImpact hitImpact, CSRef<PhyShape> phyShape)
    : Ammo(scene)
    , mDamage(damage)
    , mMoveSpeed(moveSpeed)
    , mLiveTime(liveTime)
    , mHitImpact(hitImpact)
    , mPhyShape(std::move(phyShape)) {
    TakesPhysicStepHooks(false, true);
}

void SingleFly::_OnCreated() {
    Ammo::_OnCreated();
    const CSRef<Scene> s = scene();
    if (!mPhyShape || !s || !s->phyWorld()) {
        return;
    }
    const CSRef<PhyWorld> world = s->phyWorld();
    b2Body* body = mPhyShape->CreateBody(*world->world(), Fix64::EN4);
    phyBody()->SetBody(body);
    phyBody()->SetBodyType(b2_dynamicBody);
    world->Change([body] { body->SetBullet(true); });
}

Fix64 SingleFly::damage() const {
    const CSRef<Combat> c = combat();
    return c && c->isInit() ? mDamage : Fix64::Zero;
}

void SingleFly::Shoot(const CSRef<CombatUnit>& shooter, Layer layer, Fix64Vector3 shootPos,
                      Fix64Vector3 shootDir) {
    mShooter = shooter;
    this->layer(layer);
    position(shootPos);
    const Fix64Vector3 d = shootDir.normalized();
    rotation(Fix64Quaternion::LookRotation(d));
    mMoveDir = d;
    if (const CSRef<Combat> c = combat(); c) {
        c->coroutine().StartCoroutine(Live(), CSWeakRef<CSObject>(this));
    }
}

void SingleFly::Fly() {
    phyBody()->SetBodyType(b2_dynamicBody);
    phyBody()->SetLinearVelocity(PhyUtil::V3ConvertV2(mMoveDir * mMoveSpeed));
}

Fix64 SingleFly::CombatTime() const {
    const Combat* c = liveCombat();
    return c ? c->time() : Fix64::Zero;
}

// The routine holds no handle to its combat across a pause: the combat owns the routine.
CSRoutine SingleFly::Live() {
    const Fix64 end = CombatTime() + mLiveTime;
    for (;;) {
        if (CombatTime() >= end) {
            Destroy();
            co_return;
        }
        Fly();
        co_yield nullptr;
    }
}

void SingleFly::OnAfterPhysicStep() {
    phyBody()->SetBodyType(b2_staticBody);
}

void SingleFly::OnCollisionEnter(const PhyContact& contact) {
    if (isDestroyed() || !contact.otherOne) {
        return;
    }
    const CSRef<SceneObject> other = contact.otherOne->sceneObject();
    if (!other) {
        return;
    }
    if (auto* beAttacker = dynamic_cast<IBeAttacker*>(other.get()); beAttacker != nullptr) {
        OnHit(beAttacker, contact);
    }
}

void SingleFly::OnHit(IBeAttacker* beAttacker, const PhyContact& contact) {
    // A contact without points (never reported for a begin) counts as a hit where the projectile is.
    const Fix64Vector2 plane =
        contact.points && !contact.points->empty() ? contact.points->front() : Util::V3ConvertV2(position());
    const Fix64Vector3 p = Util::V2ConvertV3(plane, position().y);
    const Fix64 dmg = damage();
    if (mShooter.get() != nullptr) {
        mShooter->AttackTo(beAttacker, this, dmg, p, mMoveDir);
    }
    beAttacker->BeAttacked(mShooter.get(), this, -dmg, p, mMoveDir);
    const CSRef<SceneObject> other = contact.otherOne ? contact.otherOne->sceneObject() : nullptr;
    Listener::Fire(onHited, other, Util::V2ConvertV3(contact.normal, Fix64::Zero), p);
    Destroy();
}

void SingleFly::CopyValuesTo(SingleFly& ammo) const {
    ammo.mDamage = mDamage;
    ammo.mMoveSpeed = mMoveSpeed;
    ammo.mLiveTime = mLiveTime;
    ammo.mHitImpact = mHitImpact;
}

CSRef<Ammo> SingleFly::Clone(const CSRef<Scene>& scene) {
    CSRef<SingleFly> ammo = SceneObject::Create<SingleFly>(scene);
    CopyValuesTo(*ammo);
    return ammo;
}
