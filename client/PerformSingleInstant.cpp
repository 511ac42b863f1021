/*
 * Draws shots as a line from the view's position to the shot's end point and fades it out. SetAmmo
 * must bind the ammunition before ShootAmmoImpl, which reads the end point, lets go of the
 * ammunition and starts the clock. From then on Update runs on mLiving and mElapsed alone, until
 * the time is up and SetToCache returns the view to its pool.
 */
#include "client/PerformSingleInstant.h"

#include "combat/SingleInstant.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/ReferenceVisitor.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "foundation/OrbUtil.h"

#include <array>

namespace {

float FrameDelta() {
    return engine::Engine::Current().GetTime().GetDeltaTime();
}

// The laser line runs this far below the shot's height.
constexpr float kLaserDrop = 0.01f;

} // namespace

void PerformSingleInstant::SetAmmo(const CSRef<Ammo>& ammo) {
    // A null shot leaves the present binding untouched.
    if (ammo.get() == nullptr) {
        return;
    }
    mAmmo = ammo;
    // shared_from_this needs this view to be owned by a shared pointer already, so a view built on
    // the stack cannot be bound.
    BindPerform(*ammo, PerformHandle(std::static_pointer_cast<PerformCombatObject>(shared_from_this())));
    mFollow.Start(ammo, GetGameObject());
    if (const auto* shot = dynamic_cast<const SingleInstant*>(ammo.get())) {
        // The hits are replayed after binding and following have started, so OnHited finds the
        // view already tied to its ammunition.
        for (const SingleInstant::HitInfo& entry : shot->hitUnits()) {
            OnHited(entry.sobj, entry.normal, entry.hitPos);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// PerformLaser

void PerformLaser::Awake() {
    PerformSingleInstant::Awake();
    if (mAmmoPerform) {
        // The line is found by the child's name. A model without that child gives a laser that
        // draws nothing but still runs its time and returns to the pool.
        if (const engine::Handle<engine::GameObject> child = mAmmoPerform->FindChild("白线")) {
            白线 = child->GetComponent<engine::LineRenderer>();
        }
    }
}

void PerformLaser::VisitReferences(engine::ReferenceVisitor& visit) {
    PerformSingleInstant::VisitReferences(visit);
    visit(白线);
}

void PerformLaser::ShootAmmoImpl() {
    const auto* shot = dynamic_cast<const SingleInstant*>(mAmmo.get());
    if (shot == nullptr) {
        return;
    }
    // The end point has to be read before ClearAmmo, which lets go of the ammunition that holds
    // it.
    const engine::Vector3 endPos = OrbUtil::Convert(shot->endPosition());
    // The line no longer depends on the ammunition.
    ClearAmmo();
    mLiving = true;
    mElapsed = 0.0f;
    if (白线) {
        白线->SetEnabled(true);
        const float length = engine::Vector3::Distance(endPos, GetTransform().GetPosition());
        // The points lie along the view's own forward axis, so the view must already face along
        // the shot. For an end 8 units away they are (0, -0.01, 0) and (0, -0.01, 8).
        const std::array<engine::Vector3, 2> points{engine::Vector3{0.0f, -kLaserDrop, 0.0f},
                                                    engine::Vector3{0.0f, -kLaserDrop, length}};
        白线->SetPositions(points);
        // The previous use ended with a nearly vanished line, so the full width is set again.
        白线->SetWidthMultiplier(宽度);
    }
}

void PerformLaser::Update() {
    if (!mLiving) {
        return;
    }
    mElapsed += FrameDelta();
    if (mElapsed >= 存在时间) {
        SetToCache();
        return;
    }
    if (白线) {
        // The width falls linearly: with width 1 and a life of 0.15 s, it is 0.6 after 0.06 s. The
        // check above has returned by the time the life is over, so the width stays above 0 and
        // the divisor cannot be 0.
        白线->SetWidthMultiplier(宽度 * (1.0f - mElapsed / 存在时间));
    }
}

void PerformLaser::SetToCache() {
    mLiving = false;
    if (白线) {
        白线->SetEnabled(false);
    }
    PerformSingleInstant::SetToCache();
}

// ---------------------------------------------------------------------------------------------------
// PerformSniperBullet

void PerformSniperBullet::ShootAmmoImpl() {
    const auto* shot = dynamic_cast<const SingleInstant*>(mAmmo.get());
    if (shot == nullptr) {
        return;
    }
    const engine::Vector3 start = GetTransform().GetPosition();
    const engine::Vector3 endPos = OrbUtil::Convert(shot->endPosition());
    ClearAmmo();
    mLiving = true;
    mElapsed = 0.0f;
    if (mAmmoPerform) {
        // The model is stretched along its forward axis by the length of the shot, so a model one
        // unit long spans start to end. A shot of 12 units gives the scale (1, 1, 12).
        mAmmoPerform->GetTransform().SetLocalScale(
            engine::Vector3{1.0f, 1.0f, engine::Vector3::Distance(start, endPos)});
    }
    // A reused line would otherwise begin as faint as its last shot ended.
    SetAlpha(1.0f);
}

void PerformSniperBullet::Update() {
    if (!mLiving) {
        return;
    }
    mElapsed += FrameDelta();
    if (mElapsed >= 弹线停留时间) {
        SetToCache();
        return;
    }
    // The line fades by opacity and keeps its width: after 0.2 s of 0.5 s the alpha is 0.6.
    SetAlpha(1.0f - mElapsed / 弹线停留时间);
}

void PerformSniperBullet::SetAlpha(float alpha) {
    if (!mAmmoPerform) {
        return;
    }
    // The renderer is looked up on each call, and a model without a renderer or material is left
    // as it is.
    const engine::Handle<engine::Renderer> renderer =
        mAmmoPerform->GetComponentInChildren<engine::Renderer>(true);
    if (!renderer) {
        return;
    }
    if (const auto material = renderer->GetMaterial()) {
        OrbUtil::SetAlpha(*material, alpha);
    }
}

void PerformSniperBullet::SetToCache() {
    // Stops Update from counting on while the view lies in the pool.
    mLiving = false;
    PerformSingleInstant::SetToCache();
}
