#include "combat/SingleInstant.h"

#include "combat/Combat.h"
#include "combat/SceneObstacle.h"
#include "combat/physics/PhyBody.h"
#include "combat/physics/PhyUtil.h"
#include "combat/physics/PhyWorld.h"
#include "foundation/Util.h"
#include "math/Fix64Quaternion.h"

#include <box2d/b2_fixture.h>
#include <box2d/b2_world_callbacks.h>

#include <algorithm>
#include <cstddef>
#include <optional>

namespace {

// Collects the hits of one shot; see ShootImpl.
class HitCollector final : public b2RayCastCallback {
public:
    HitCollector(Layer layer, Fix64 distance, Fix64 height, SingleInstant::HitList& hits)
        : mLayer(layer)
        , mDistance(distance)
        , mHeight(height)
        , mHits(hits) {}

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        const PhyBody* body = PhyBody::FromBody(fixture->GetBody());
        if (body == nullptr || body->isDestroyed()) {
            return -1.0f;
        }
        const CSRef<SceneObject> o = body->sceneObject();
        if (!o || !Layer::IsCollision(o->layer(), mLayer) || dynamic_cast<IBeAttacker*>(o.get()) == nullptr) {
            return -1.0f;
        }
        SingleInstant::HitInfo h{
            o,
            Util::FixAccuracy(Util::V2ConvertV3(PhyUtil::ConvertFix64(point), mHeight)),
            mDistance * PhyUtil::ToFix64(fraction),
            Util::FixAccuracy(Util::V2ConvertV3(PhyUtil::ConvertFix64(normal), Fix64::Zero)),
        };
        if (dynamic_cast<SceneObstacle*>(o.get()) != nullptr) {
            stop = h;
            return fraction;
        }
        if (dynamic_cast<CombatUnit*>(o.get()) == nullptr) {
            return -1.0f;
        }
        const bool known = std::any_of(mHits.begin(), mHits.end(), [&](const SingleInstant::HitInfo& e) {
            return e.sobj.get() == o.get();
        });
        if (!known) {
            mHits.push_back(h);
        }
        return 1.0f;
    }

    std::optional<SingleInstant::HitInfo> stop;

private:
    Layer mLayer;
    Fix64 mDistance;
    Fix64 mHeight;
    SingleInstant::HitList& mHits;
};

} // namespace

SingleInstant::SingleInstant(const CSRef<Scene>& scene)
    : Ammo(scene) {}

SingleInstant::SingleInstant(const CSRef<Scene>& scene, Fix64 damage, Fix64 distance,
                             Fix64 penetrateDamageAttenuate, HitImpact hitImpact)
    : Ammo(scene)
    , mDamage(damage)
    , mDistance(distance)
    , mPenetrateDamageAttenuate(penetrateDamageAttenuate)
    , mHitImpact(hitImpact) {}

Fix64 SingleInstant::damage() const {
    const CSRef<Combat> c = combat();
    return c && c->isInit() ? mDamage : Fix64::Zero;
}

void SingleInstant::Shoot(const CSRef<CombatUnit>& shooter, Layer layer, Fix64Vector3 shootPos,
                          Fix64Vector3 shootDir) {
    mShooter = shooter;
    this->layer(layer);
    position(shootPos);
    const Fix64Vector3 d = shootDir.normalized();
    rotation(Fix64Quaternion::LookRotation(d));
    mShootDir = d;
    ShootImpl(shootPos, d);
}

void SingleInstant::ShootImpl(Fix64Vector3 shootPos, Fix64Vector3 shootDir) {
    const Fix64Vector3 end = shootPos + shootDir * mDistance;
    mEndPosition = end;
    mHitUnits.clear();
    HitCollector collector(layer(), mDistance, shootPos.y, mHitUnits);
    const CSRef<Scene> s = scene();
    if (s && s->phyWorld() && s->phyWorld()->world() != nullptr) {
        const b2Vec2 from = PhyUtil::V3ConvertV2(shootPos);
        const b2Vec2 to = PhyUtil::V3ConvertV2(end);
        // The engine refuses a ray of no length.
        if ((to - from).LengthSquared() > 0.0f) {
            s->phyWorld()->world()->RayCast(&collector, from, to);
        }
    }
    std::optional<std::size_t> stopIndex;
    if (collector.stop) {
        mEndPosition = collector.stop->hitPos;
        mHitUnits.push_back(*collector.stop);
        stopIndex = mHitUnits.size() - 1;
    }
    // Nearest first; entries at equal distances keep the order the engine reported them in. A stable
    // insertion sort in place (a shot meets few objects) that follows the stopping entry.
    for (std::size_t i = 1; i < mHitUnits.size(); ++i) {
        for (std::size_t j = i; j > 0 && mHitUnits[j].distance < mHitUnits[j - 1].distance; --j) {
            std::swap(mHitUnits[j], mHitUnits[j - 1]);
            if (stopIndex == j - 1) {
                stopIndex = j;
            } else if (stopIndex == j) {
                stopIndex = j - 1;
            }
        }
    }
    if (stopIndex) {
        // Whatever lies behind the obstacle is not reached.
        mHitUnits.erase(mHitUnits.begin() + static_cast<std::ptrdiff_t>(*stopIndex) + 1, mHitUnits.end());
    }

    Fix64 running = damage();
    for (const HitInfo& h : mHitUnits) {
        auto* target = dynamic_cast<IBeAttacker*>(h.sobj.get());
        if (target == nullptr) {
            continue;
        }
        if (mShooter.get() != nullptr) {
            mShooter->AttackTo(target, this, running, h.hitPos, shootDir);
        }
        target->BeAttacked(mShooter.get(), this, -running, h.hitPos, shootDir);
        running = running * mPenetrateDamageAttenuate;
    }
    Destroy();
}

CSRef<Ammo> SingleInstant::Clone(const CSRef<Scene>& scene) {
    return SceneObject::Create<SingleInstant>(scene, mDamage, mDistance, mPenetrateDamageAttenuate,
                                              mHitImpact);
}
