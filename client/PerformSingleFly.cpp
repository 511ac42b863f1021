/*
 * Turns the position events of flying ammunition into movement of its view. SetAmmo subscribes and
 * takes the speed, OnPositionChanged queues points in mSampleMovePathes, and Step consumes them,
 * once per Update and at once when a point arrives on an empty queue. The derived kinds add their
 * own events on top and drop them in ClearAmmo before calling the base. Going back to the pool
 * runs through SetToCache, which empties the queue and clears the ammunition, so that a reused
 * view starts without leftovers.
 */
#include "client/PerformSingleFly.h"

#include "client/PerformCombat.h"
#include "combat/Ammo.h"
#include "combat/CombatUnit.h"
#include "combat/GuardShotgunBullet.h"
#include "combat/Hero.h"
#include "combat/ShotBullet.h"
#include "combat/SingleFly.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/ReferenceVisitor.h"
#include "engine/Transform.h"
#include "foundation/OrbUtil.h"

namespace {

float FrameDelta() {
    return engine::Engine::Current().GetTime().GetDeltaTime();
}

constexpr int kReflectSoundAdd = 20;
constexpr int kReflectSoundMax = 40;
constexpr int kSpinStartDegrees = 90;

} // namespace

// ---------------------------------------------------------------------------------------------------
// PerformSingleFly

void PerformSingleFly::SetAmmo(const CSRef<Ammo>& ammo) {
    // The base binds first, because the rest of this method works on mAmmo. If that leaves mAmmo
    // empty, nothing is subscribed and mListensPosition stays as it was.
    PerformAmmo::SetAmmo(ammo);
    if (!mAmmo) {
        return;
    }
    // Rotation and scale keep following the ammunition; the position walks the reported path.
    mFollow.StopPosition();
    const auto* fly = dynamic_cast<const SingleFly*>(mAmmo.get());
    // The speed is read once per binding, so a later change of the ammunition's speed does not
    // reach the view. Ammunition that is not a SingleFly gets speed 0, which makes the walked
    // distance 0.
    mMoveSpeed = fly != nullptr ? fly->moveSpeed().AsFloat() : 0.0f;
    mAmmo->onPositionChanged.Add({this, &PerformSingleFly::OnPositionChanged});
    mListensPosition = true;
}

void PerformSingleFly::OnPositionChanged() {
    if (!mAmmo) {
        return;
    }
    mSampleMovePathes.push_back(OrbUtil::Convert(mAmmo->position()));
    // A size of 1 means the view had reached all earlier points and was waiting. It then moves in
    // the same call instead of standing still until the next Update. With older points still
    // queued, Update alone carries on.
    if (mSampleMovePathes.size() == 1) {
        Step(FrameDelta());
    }
}

void PerformSingleFly::Update() {
    Step(FrameDelta());
}

void PerformSingleFly::Step(float deltaTime) {
    if (mSampleMovePathes.empty()) {
        return;
    }
    // The distance for this step is speed times time: at speed 20 and a frame of 0.02 s the view
    // may walk 0.4 units along the queue.
    OrbUtil::MovePath(GetTransform(), mMoveSpeed * deltaTime, mSampleMovePathes);
}

void PerformSingleFly::ClearAmmo() {
    // The handler can only be removed through mAmmo, so this comes before the base clears the
    // ammunition. The flag makes a second call harmless, which matters because SetToCache may run
    // after an earlier ClearAmmo.
    if (mListensPosition && mAmmo.get() != nullptr) {
        mAmmo->onPositionChanged.Remove({this, &PerformSingleFly::OnPositionChanged});
    }
    mListensPosition = false;
    PerformAmmo::ClearAmmo();
}

void PerformSingleFly::SetToCache() {
    // Points left from this shot would pull the view along the old path at its next use. ClearAmmo
    // is virtual, so the derived kinds unsubscribe from their own events here too. The last call
    // goes directly to PerformCombatObject, not through PerformAmmo.
    mSampleMovePathes.clear();
    ClearAmmo();
    PerformCombatObject::SetToCache();
}

// ---------------------------------------------------------------------------------------------------
// PerformShotBullet

void PerformShotBullet::SetAmmo(const CSRef<Ammo>& ammo) {
    PerformSingleFly::SetAmmo(ammo);
    // Only a ShotBullet raises onAttenuate; with other ammunition the view keeps its full size.
    if (auto* shot = dynamic_cast<ShotBullet*>(mAmmo.live())) {
        shot->onAttenuate.Add({this, &PerformShotBullet::OnAttenuate});
    }
}

void PerformShotBullet::ClearAmmo() {
    if (auto* shot = dynamic_cast<ShotBullet*>(mAmmo.get())) {
        shot->onAttenuate.Remove({this, &PerformShotBullet::OnAttenuate});
    }
    PerformSingleFly::ClearAmmo();
}

// Shrinks the model by the reported ratio and moves it forward by the same share of its half
// length. With ratio 0.25 and half length 0.5, the scale becomes 0.75 and the offset 0.125. The
// front of a centred model then stays at 0.125 + 0.5 * 0.75 = 0.5, and only the tail draws in.
void PerformShotBullet::OnAttenuate(const Fix64& a) {
    if (!mAmmoPerform) {
        return;
    }
    const float ratio = a.AsFloat();
    engine::Transform& visual = mAmmoPerform->GetTransform();
    visual.SetLocalPosition(engine::Vector3{0.0f, 0.0f, Z方向一半大小 * ratio});
    const float size = 1.0f - ratio;
    visual.SetLocalScale(engine::Vector3{size, size, size});
}

void PerformShotBullet::GetFromCache() {
    // Undoes what OnAttenuate left on the model, since a pooled pellet may have been put away
    // small and shifted.
    if (mAmmoPerform) {
        mAmmoPerform->GetTransform().SetLocalPosition(engine::Vector3::Zero());
        mAmmoPerform->GetTransform().SetLocalScale(engine::Vector3::One());
    }
}

// ---------------------------------------------------------------------------------------------------
// PerformArrow

void PerformArrow::Awake() {
    PerformSingleFly::Awake();
    if (mAmmoPerform) {
        mTrailRenderer = mAmmoPerform->GetComponentInChildren<engine::TrailRenderer>(true);
    }
}

void PerformArrow::VisitReferences(engine::ReferenceVisitor& visit) {
    PerformSingleFly::VisitReferences(visit);
    visit(mTrailRenderer);
}

void PerformArrow::GetFromCache() {
    // The trail's old points are dropped so that no streak is drawn from where the arrow last lay
    // to the new shot. It is enabled again because a stuck arrow switches it off in Update.
    if (mTrailRenderer) {
        mTrailRenderer->Clear();
        mTrailRenderer->SetEnabled(true);
    }
}

void PerformArrow::OnHited(const CSRef<SceneObject>& otherOne, Fix64Vector3 beAttackNormal,
                           Fix64Vector3 beAttackPos) {
    // The base handles the hit first, while the arrow is still where it flew; Stick then moves it
    // and may attach it to the unit.
    PerformSingleFly::OnHited(otherOne, beAttackNormal, beAttackPos);
    Stick(otherOne, beAttackPos);
}

// The arrow outlives the ammunition, which the simulation destroys on the hit: it stays where it hit,
// inside the unit it hit, until its stay ends or that unit dies or goes.
void PerformArrow::Stick(const CSRef<SceneObject>& otherOne, Fix64Vector3 beAttackPos) {
    // Without this, the end of the ammunition would still reach OnDestroyed while the arrow should
    // remain visible. The flag is reset with the subscription so that the two keep saying the
    // same.
    if (mAmmo.get() != nullptr && mListensDestroyed) {
        mAmmo->onDestroyed.Remove({this, &PerformAmmo::OnDestroyed});
        mListensDestroyed = false;
    }
    mFollow.Stop();
    mSampleMovePathes.clear();
    engine::Transform& transform = GetTransform();
    const engine::Vector3 hit = OrbUtil::Convert(beAttackPos);
    // Only x and z come from the hit; the height stays that of the view. A hit at (3, 0, 5) with
    // the view at height 1.2 puts the arrow at (3, 1.2, 5).
    transform.SetPosition(engine::Vector3{hit.x, transform.GetPosition().y, hit.z});
    mStuck = true;
    mElapsed = 0.0f;
    mTrailElapsed = 0.0f;

    auto* unit = dynamic_cast<CombatUnit*>(otherOne.live());
    if (unit == nullptr) {
        return;
    }
    // In a hero the arrow is pushed forward by the hero's radius, so it sits in the body and not
    // at its edge. Other units keep the hit point.
    if (dynamic_cast<Hero*>(unit) != nullptr) {
        transform.SetPosition(transform.GetPosition() + transform.GetForward() * unit->radius().AsFloat());
    }
    mStuckUnit = CSWeakRef<CombatUnit>(unit);
    mStuckInUnit = true;
    unit->onDestroyed.Add({this, &PerformArrow::OnUnitDestroyed});
    // As a child of the unit's presentation the arrow moves along with it. A unit without a
    // presentation leaves the arrow standing in place, still bound to that unit's end.
    if (const PerformHandle perform = PerformOf(*unit)) {
        GetGameObject()->SetParent(perform->GetGameObject(), true);
    }
}

void PerformArrow::Update() {
    // Until the hit the arrow walks its path like other projectiles. Once stuck, this method only
    // runs the clocks of the trail and the stay.
    if (!mStuck) {
        PerformSingleFly::Update();
        return;
    }
    const float deltaTime = FrameDelta();
    if (mTrailRenderer && mTrailRenderer->IsEnabled()) {
        mTrailElapsed += deltaTime;
        // The trail stays on for its own lifetime after the hit, so that its last points can fade
        // out before it is disabled.
        if (mTrailElapsed >= mTrailRenderer->GetTime()) {
            mTrailRenderer->SetEnabled(false);
        }
    }
    mElapsed += deltaTime;
    const CombatUnit* unit = mStuckUnit.get();
    // mStuckInUnit separates two cases in which the weak reference is empty: an arrow that hit
    // something other than a unit, which waits out its stay, and one whose unit no longer exists,
    // which leaves now.
    const bool unitGone = mStuckInUnit && (unit == nullptr || unit->isDestroyed() || unit->isDead());
    if (mElapsed >= 停留时间 || unitGone) {
        SetToCache();
    }
}

// A unit that goes without dying takes its presentation back to a pool: the arrow leaves it first, so
// that it never shows up in the next unit bound to that presentation.
void PerformArrow::OnUnitDestroyed() {
    SetToCache();
}

// Ends the tie to the unit and resets the stuck state. It does nothing harmful on an arrow that
// never stuck, since SetToCache calls it for those as well.
void PerformArrow::Unstick() {
    if (CombatUnit* unit = mStuckUnit.get()) {
        unit->onDestroyed.Remove({this, &PerformArrow::OnUnitDestroyed});
    }
    mStuckUnit = nullptr;
    mStuckInUnit = false;
    mStuck = false;
}

void PerformArrow::SetToCache() {
    // This comes before the base so that a unit dying later does not call back into an arrow that
    // is pooled or already flying again.
    Unstick();
    PerformSingleFly::SetToCache();
}

// ---------------------------------------------------------------------------------------------------
// PerformGuardShotgunBullet

void PerformGuardShotgunBullet::Awake() {
    PerformSingleFly::Awake();
    m反弹音效Cacher = AudioCacher::GetCacher(反弹音效);
    if (mAmmoPerform && mAmmoPerform->GetChild(0)) {
        公告板物体 = mAmmoPerform->GetChild(0);
    }
}

void PerformGuardShotgunBullet::VisitReferences(engine::ReferenceVisitor& visit) {
    PerformSingleFly::VisitReferences(visit);
    visit(反弹音效);
    visit(公告板物体);
    visit(m反弹音效Cacher);
}

engine::Handle<AudioCacher> PerformGuardShotgunBullet::ReflectAudioCacher() const {
    // Falls back to a lookup by the sound, so that callers get a cacher even when Awake has not
    // filled the field.
    return m反弹音效Cacher ? m反弹音效Cacher : AudioCacher::GetCacher(反弹音效);
}

void PerformGuardShotgunBullet::_CreateCombatCache() {
    PerformSingleFly::_CreateCombatCache();
    ReflectAudioCacher()->AddCache(kReflectSoundAdd, kReflectSoundMax);
}

void PerformGuardShotgunBullet::SetAmmo(const CSRef<Ammo>& ammo) {
    PerformSingleFly::SetAmmo(ammo);
    if (auto* pellet = dynamic_cast<GuardShotgunBullet*>(mAmmo.live())) {
        pellet->onReflect.Add({this, &PerformGuardShotgunBullet::OnReflect});
    }
    // Each binding picks a new start angle, so pellets fired together do not spin in step.
    const int start = engine::Engine::Current().GetRandom().Range(0, kSpinStartDegrees);
    旋转 = engine::Quaternion::AngleAxis(static_cast<float>(start), engine::Vector3::Forward());
}

void PerformGuardShotgunBullet::ClearAmmo() {
    if (auto* pellet = dynamic_cast<GuardShotgunBullet*>(mAmmo.get())) {
        pellet->onReflect.Remove({this, &PerformGuardShotgunBullet::OnReflect});
    }
    PerformSingleFly::ClearAmmo();
}

void PerformGuardShotgunBullet::OnReflect() {
    ReflectAudioCacher()->Play(GetTransform().GetPosition());
}

void PerformGuardShotgunBullet::Step(float deltaTime) {
    // The base moves the pellet first, so that the direction to the camera is taken from its new
    // place. Without a camera or board the pellet still flies, but its spin stands still.
    PerformSingleFly::Step(deltaTime);
    const engine::Handle<PerformCombat> combat = PerformCombat::instance();
    if (!combat || !公告板物体 || !combat->combatCamera()) {
        return;
    }
    engine::Transform& board = 公告板物体->GetTransform();
    const engine::Vector3 toCamera =
        combat->combatCamera()->GetTransform().GetPosition() - board.GetPosition();
    // A zero vector gives LookRotation no direction to face, so the board then keeps its last
    // rotation.
    if (toCamera.SqrMagnitude() > 0.0f) {
        board.SetRotation(engine::Quaternion::LookRotation(toCamera, engine::Vector3::Up()) * 旋转);
    }
    // The spin is kept apart from the facing and multiplied on its right, which makes it a roll
    // about the board's own forward axis. At 360 degrees per second a frame of 0.02 s adds 7.2
    // degrees.
    旋转 = 旋转 * engine::Quaternion::AngleAxis(旋转速度 * deltaTime, engine::Vector3::Forward());
}
