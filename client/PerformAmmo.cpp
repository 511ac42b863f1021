/*
 * Presents one piece of ammunition: it follows the simulated object, plays effects and sounds on
 * hits, and goes back to its cache when the ammunition is destroyed. SetAmmo makes the links,
 * OnHited and OnDestroyed react to the simulation, and UnbindAmmo undoes the links before the copy
 * is stored. The effect and sound pools are looked up in Awake, or on demand for a template.
 */
#include "client/PerformAmmo.h"

#include "combat/Ammo.h"
#include "combat/CombatUnit.h"
#include "combat/SceneObstacle.h"
#include "engine/Quaternion.h"
#include "engine/ReferenceVisitor.h"
#include "engine/Transform.h"
#include "foundation/OrbUtil.h"

namespace {

constexpr int kHitEffectAdd = 1;
constexpr int kHitEffectMax = 50;
constexpr int kObstacleSoundAdd = 20;
constexpr int kObstacleSoundMax = 20;

} // namespace

PerformAmmo::PerformAmmo() {
    noCacherDestroy(true);
}

PerformAmmo::~PerformAmmo() = default;

void PerformAmmo::Awake() {
    if (弹药表现) {
        // Parented to this object and given a neutral local pose below, so the visual moves with
        // the ammunition without any code of its own.
        mAmmoPerform = engine::GameObject::Instantiate(弹药表现, GetGameObject());
        // The template keeps its visual hidden; this instance's copy shows.
        mAmmoPerform->SetActive(true);
        mAmmoPerform->GetTransform().SetLocalPose(engine::Vector3::Zero(), engine::Quaternion::Identity(),
                                                  engine::Vector3::One());
    }
    m击中光效Cacher = EffectCacher::GetCacher(击中光效, kHitEffectPlayTime);
    m击中障碍音效Cacher = AudioCacher::GetCacher(击中障碍音效);
}

void PerformAmmo::VisitReferences(engine::ReferenceVisitor& visit) {
    PerformCombatObject::VisitReferences(visit);
    visit(弹药表现);
    visit(击中光效);
    visit(击中障碍音效);
    visit(mAmmoPerform);
    visit(m击中光效Cacher);
    visit(m击中障碍音效Cacher);
}

// Preloading runs on the template, whose creation step never ran: the pools are looked up by template.
engine::Handle<EffectCacher> PerformAmmo::HitEffectCacher() const {
    return m击中光效Cacher ? m击中光效Cacher : EffectCacher::GetCacher(击中光效, kHitEffectPlayTime);
}

engine::Handle<AudioCacher> PerformAmmo::ObstacleAudioCacher() const {
    return m击中障碍音效Cacher ? m击中障碍音效Cacher : AudioCacher::GetCacher(击中障碍音效);
}

void PerformAmmo::_CreateCombatCache() {
    HitEffectCacher()->AddCache(kHitEffectAdd, kHitEffectMax);
    ObstacleAudioCacher()->AddCache(kObstacleSoundAdd, kObstacleSoundMax);
}

// Empty when no ammunition is bound or when it has no shooter, so callers need to test the result.
engine::Handle<PerformCombatObject> PerformAmmo::performShooter() const {
    if (!mAmmo) {
        return nullptr;
    }
    const CSRef<CombatUnit> shooter = mAmmo->shooter();
    if (shooter.get() == nullptr) {
        return nullptr;
    }
    return PerformOf(*shooter);
}

// Meant for a copy that holds no ammunition: mAmmo is replaced here without undoing earlier links.
// A null argument changes nothing.
void PerformAmmo::SetAmmo(const CSRef<Ammo>& ammo) {
    if (ammo.get() == nullptr) {
        return;
    }
    mAmmo = ammo;
    BindPerform(*ammo, PerformHandle(std::static_pointer_cast<PerformCombatObject>(shared_from_this())));
    ammo->onDestroyed.Add({this, &PerformAmmo::OnDestroyed});
    mListensDestroyed = true;
    mFollow.Start(ammo, GetGameObject());
    // A single callback slot rather than a listener list. It captures the bare this pointer, so
    // UnbindAmmo has to empty it before this copy is reused or released.
    ammo->onHited = [this](const CSRef<SceneObject>& other, const Fix64Vector3& normal,
                           const Fix64Vector3& pos) {
        OnHited(other, normal, pos);
    };
    // Ammunition that is already destroyed will not raise the event for this new listener, so the
    // handler is called directly. This comes last, when there is a complete set of links to undo.
    if (ammo->isDestroyed()) {
        OnDestroyed();
    }
}

void PerformAmmo::OnHited(const CSRef<SceneObject>& otherOne, Fix64Vector3 beAttackNormal,
                          Fix64Vector3 beAttackPos) {
    engine::Transform& transform = GetTransform();
    engine::Vector3 position = transform.GetPosition();
    if (!击中光效在弹药位置) {
        const engine::Vector3 hit = OrbUtil::Convert(beAttackPos);
        // Takes x and z from the hit and keeps the presentation's own height: at height 1.5, a hit
        // at (4, 0, 7) plays at (4, 1.5, 7).
        position = engine::Vector3{hit.x, position.y, hit.z};
    }
    SceneObject* other = otherOne.get();
    const bool obstacle = dynamic_cast<SceneObstacle*>(other) != nullptr;
    engine::Quaternion rotation = transform.GetRotation();
    if (obstacle) {
        // Faces against the reported normal: a normal of (1, 0, 0) gives a rotation looking along
        // (-1, 0, 0). Other targets use the ammunition's simulated rotation.
        rotation = engine::Quaternion::LookRotation(-OrbUtil::Convert(beAttackNormal));
    } else if (mAmmo) {
        rotation = OrbUtil::Convert(mAmmo->rotation());
    }
    // Stays empty unless following is switched on and the target has a presentation; the effect is
    // then played without a parent.
    engine::Handle<engine::GameObject> parent;
    if (击中光效跟随目标 && other != nullptr) {
        if (const PerformHandle perform = PerformOf(*other)) {
            parent = perform->GetGameObject();
        }
    }
    HitEffectCacher()->PlayWithCheck(position, rotation, parent, kEffectDistance);
    if (obstacle) {
        ObstacleAudioCacher()->Play(position);
    }
}

void PerformAmmo::OnDestroyed() {
    SetToCache();
}

void PerformAmmo::SetToCache() {
    // Unbinding comes before the base class stores the copy, so a cached copy no longer reacts to
    // its old ammunition.
    ClearAmmo();
    PerformCombatObject::SetToCache();
}

// Does no harm when nothing is bound. It must run while a shared pointer still owns this object,
// because shared_from_this needs one; that rules out calling it from the destructor.
void PerformAmmo::UnbindAmmo() {
    Ammo* ammo = mAmmo.get();
    if (ammo != nullptr) {
        if (mListensDestroyed) {
            ammo->onDestroyed.Remove({this, &PerformAmmo::OnDestroyed});
        }
        ammo->onHited = nullptr;
        UnbindPerform(*ammo,
                      PerformHandle(std::static_pointer_cast<PerformCombatObject>(shared_from_this())));
    }
    mListensDestroyed = false;
    mFollow.Stop();
    // Released last, as the steps above still use the raw pointer taken from it.
    mAmmo.reset();
}

void PerformAmmo::ClearAmmo() {
    // A destroyed ammunition raises nothing more; its listeners are dropped with the binding all the
    // same so that a pooled copy holds no ammunition.
    UnbindAmmo();
}
