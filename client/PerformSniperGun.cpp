/*
 * Runs the local player's scope: the first fire input opens it, and later ones shoot at the aimed
 * place. The aim is the player's anyMove object, which PlayerRotate keeps within the gun's radius
 * and turns into the direction 朝向. Update writes that direction and CheckInput sends it at a
 * limited rate, so the two share it, with zero meaning nothing to send. OpenScope sets up the aim
 * state and CheckCloseSniperMirror ends it once the window is gone.
 */
#include "client/PerformSniperGun.h"

#include "client/CombatInput.h"
#include "client/CombatWindows.h"
#include "client/PerformCombat.h"
#include "client/SmoothRotate.h"
#include "client/SniperTarget.h"
#include "client/WeaponHolderPerform.h"
#include "combat/GameUtil.h"
#include "combat/Hero.h"
#include "combat/SniperGun.h"
#include "combat/match/CCHeroCommands.h"
#include "combat/match/Frame.h"
#include "engine/Engine.h"
#include "engine/Layers.h"
#include "engine/Physics.h"
#include "engine/Random.h"
#include "engine/Ray.h"
#include "engine/Transform.h"
#include "foundation/OrbUtil.h"
#include "foundation/Util.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// Degrees per second at which the hero's view follows the scope's aim.
constexpr float kAimTurnSpeed = 1800.0f;

float Now() {
    return engine::Engine::Current().GetTime().GetTime();
}

constexpr std::string_view kHeroLayer = "Hero";
constexpr int kFullTurnDegrees = 360;

// The weapon holder presentation on `object` or one of its parents.
const WeaponHolderPerform* HolderAbove(engine::Handle<engine::GameObject> object) {
    // A collider often sits on a child of the unit, so the search starts at the object itself and
    // climbs to the root. The result is a plain pointer that owns nothing; use it only while that
    // object lives.
    for (engine::Handle<engine::GameObject> at = std::move(object); at; at = at->GetParent()) {
        for (const auto& component : at->GetComponents<engine::Component>()) {
            if (const auto* holder = dynamic_cast<const WeaponHolderPerform*>(component.Shared().get())) {
                return holder;
            }
        }
    }
    return nullptr;
}

} // namespace

CSRef<SniperGun> PerformSniperGun::sniperGun() const {
    return CSDynamicCast<SniperGun>(mWeapon);
}

// Takes the place of PerformShootWeapon's input poll and does not call it, so a fire input never
// shoots while the scope is closed.
void PerformSniperGun::CheckInput(Frame& frame, Frame& preFrame, double /*time*/, float /*deltaTime*/) {
    const float now = Now();
    const engine::Handle<CombatInput> input = CombatInput::instance();
    const bool open = CombatWindows::IsSniperMirrorShown();
    if (input && input->射击()) {
        if (open) {
            WeaponHolderPerform* holder = performHero();
            const CSRef<Hero> real = hero();
            const CSRef<Hero> pre = holder != nullptr ? holder->holderPreHero() : nullptr;
            // The delay keeps a fire input that is still held from opening the scope from shooting
            // at once. Both the real hero and its prediction copy must be able to shoot, so that
            // the copy does not show a shot the real one refuses.
            if (now - CombatWindows::SniperMirrorOpenTime() > kOpenDelaySeconds && pre && real &&
                pre->IsCouldShoot() && real->IsCouldShoot()) {
                const engine::Vector3 p = GetAttackPosition();
                const auto command =
                    std::make_shared<CCShootToPosition>(Util::V3ConvertV2(OrbUtil::ConvertFix64(p)));
                // The same command goes into both frames, so the prediction and the real hero
                // shoot at the same place.
                frame.AddCommand(command);
                preFrame.AddCommand(command);
                // Shake moves the aim object, so it comes after the attack position has been read.
                Shake();
            }
        } else {
            OpenScope();
        }
    }
    // The window is asked again because OpenScope may have opened it just above; 朝向 is zero then,
    // so no look command goes out in that call.
    if (CombatWindows::IsSniperMirrorShown() && now - 朝向采样时间 >= kLookAtSampleSeconds &&
        朝向 != Fix64Vector2::zero()) {
        朝向采样时间 = now;
        frame.AddCommand(std::make_shared<CCLookAt>(朝向));
        // Zero marks the direction as sent. An aim at rest then adds no further commands, and of
        // several moves within one interval only the latest direction is sent.
        朝向 = Fix64Vector2::zero();
    }
}

void PerformSniperGun::OpenScope() {
    const CSRef<SniperGun> gun = sniperGun();
    const CSRef<MyGamePlayer> me = MyGamePlayer::instance();
    if (!gun || !me) {
        return;
    }
    CombatWindows::ShowSniperMirror();
    mAimRadius = gun->aimRadius().AsFloat();
    if (const engine::Handle<SniperTarget> target = SniperTarget::instance()) {
        target->Show(mAimRadius);
    }
    me->enableAnyMove(true);
    // Drops a direction left over from the last time the scope was open.
    朝向 = Fix64Vector2::zero();
    const engine::Handle<PerformCombatObject> heroView = me->performHero();
    // The centre of the aim circle is taken once, on opening, and does not follow the hero
    // afterwards.
    mAimCenter = heroView ? heroView->GetTransform().GetPosition() : OrbUtil::Convert(hero()->position());
    // Starting from the present aim point keeps the hero from turning until the aim really moves.
    mLastAimPoint = me->anyMove() ? me->anyMove()->GetTransform().GetPosition() : mAimCenter;
    mAiming = true;
}

void PerformSniperGun::Update() {
    PerformShootWeapon::Update();
    if (mAiming) {
        PlayerRotate();
        CheckCloseSniperMirror();
    }
}

void PerformSniperGun::PlayerRotate() {
    const CSRef<MyGamePlayer> me = MyGamePlayer::instance();
    if (!CombatWindows::IsSniperMirrorShown() || !me || !me->anyMove()) {
        return;
    }
    engine::Transform& aim = me->anyMove()->GetTransform();
    const engine::Vector3 d = aim.GetPosition() - mAimCenter;
    // Pulls the aim back onto the circle. With radius 10 and the aim 12 units out, 144 is above
    // 100, so it is put at 10 units in the same direction. The squares spare a root on frames
    // where the aim is inside.
    if (d.SqrMagnitude() > mAimRadius * mAimRadius) {
        aim.SetPosition(mAimCenter + d.Normalized() * mAimRadius);
    }
    const engine::Vector3 point = aim.GetPosition();
    // Compared after the pull back, so pushing against the edge at the same spot counts as no
    // movement.
    if (point == mLastAimPoint) {
        return;
    }
    mLastAimPoint = point;
    const engine::Handle<PerformCombatObject> heroView = me->performHero();
    // The direction is measured from where the hero stands now, while the circle stays around the
    // place where the scope was opened.
    const engine::Vector3 from = heroView ? heroView->GetTransform().GetPosition() : mAimCenter;
    const engine::Vector3 dir = (point - from).Normalized();
    朝向 = Util::V3ConvertV2(OrbUtil::ConvertFix64(dir));
    // The holder's view turns with the aim at once; the simulation hears of it through the paced look
    // command. Only the local hero's gun polls the input, so the holder is the local hero.
    const CSRef<Hero> holder = hero();
    if (const auto holderView = holder ? PerformOf<PerformCombatObject>(*holder) : nullptr) {
        if (const auto rotate = holderView->GetGameObject()->GetComponent<SmoothRotate>()) {
            rotate->RotateBySpeed(OrbUtil::Convert(朝向), kAimTurnSpeed);
        }
    }
}

void PerformSniperGun::CheckCloseSniperMirror() {
    // The closing is noticed by polling, so it works whoever closes the window. Clearing mAiming
    // makes the clean-up run once per opening.
    if (CombatWindows::IsSniperMirrorShown()) {
        return;
    }
    mAiming = false;
    if (const engine::Handle<SniperTarget> target = SniperTarget::instance()) {
        target->Hide();
    }
    if (const CSRef<MyGamePlayer> me = MyGamePlayer::instance()) {
        me->enableAnyMove(false);
    }
}

// Finds where the shot goes: the ground position of an enemy weapon holder lying between camera
// and aim point, or else the aim point. Without an aim object it is the gun's own position.
engine::Vector3 PerformSniperGun::GetAttackPosition() const {
    const CSRef<MyGamePlayer> me = MyGamePlayer::instance();
    const engine::Handle<PerformCombat> combat = PerformCombat::instance();
    if (!me || !me->anyMove()) {
        return GetTransform().GetPosition();
    }
    const engine::Vector3 a = me->anyMove()->GetTransform().GetPosition();
    if (!combat || !combat->combatCamera()) {
        return a;
    }
    const engine::Vector3 c = combat->combatCamera()->GetTransform().GetPosition();
    const engine::Vector3 v = a - c;
    const float length = v.Magnitude();
    // With the camera exactly on the aim point there is no direction for a ray.
    if (length <= 0.0f) {
        return a;
    }
    const CSRef<Hero> holder = hero();
    const engine::LayerMask mask = engine::Engine::Current().GetLayers().GetMask({kHeroLayer});
    for (const engine::RaycastHit& hit :
         engine::Physics::RaycastAll(engine::Ray(c, v.Normalized()), length, mask)) {
        if (hit.collider == nullptr) {
            continue;
        }
        const engine::Handle<engine::GameObject> object = hit.collider->GetGameObject();
        const WeaponHolderPerform* unit = HolderAbove(object);
        // Allies, the shooter and objects without a weapon holder do not catch the shot. Without a
        // holder for this gun no camp can be compared, so no unit is picked.
        if (unit == nullptr || !holder || unit->holderCampId() == holder->campId()) {
            continue;
        }
        const auto* component = dynamic_cast<const engine::Component*>(unit);
        const engine::Vector3 at = component != nullptr ? component->GetTransform().GetPosition() : hit.point;
        // The unit's own position replaces the point hit on its body, set to height 0: a unit at
        // (4, 0.9, 7) gives (4, 0, 7).
        return engine::Vector3{at.x, 0.0f, at.z};
    }
    return a;
}

// Kicks the aim upward after a shot, then lets it come down at a random place near where it was.
void PerformSniperGun::Shake() {
    const CSRef<MyGamePlayer> me = MyGamePlayer::instance();
    if (!me || !me->anyMove()) {
        return;
    }
    const engine::Handle<engine::GameObject> f = me->anyMove();
    engine::Random& random = engine::Engine::Current().GetRandom();
    const int angle = random.Range(0, kFullTurnDegrees);
    const float dist = random.Range(0.0f, 枪口抖动随机半径);
    const engine::Vector2 unit = OrbUtil::Convert(GameUtil::AngleToVector2(Fix64(angle)));
    const engine::Vector3 start = f->GetTransform().GetPosition();
    // The two-dimensional direction lies on the ground, so its y goes to z. From (5, 0, 5) with
    // direction (0, 1) and distance 0.3, the aim settles at (5, 0, 5.3).
    const engine::Vector3 settle{start.x + unit.x * dist, 0.0f, start.z + unit.y * dist};

    engine::Tweens& tweens = engine::Engine::Current().GetTweens();
    // A shake still running from the previous shot would pull the aim against the new one. Its
    // height may also be left in mid-air, so the aim is put back on the ground first.
    tweens.Cancel(*f);
    f->GetTransform().SetPosition(engine::Vector3{start.x, 0.0f, start.z});
    const float secondTime = 枪口抖动第二阶段时间;
    const engine::Ease secondEase = 枪口抖动第二阶段插值类型;
    tweens.MoveAxis(f, engine::Axis::Y, 枪口抖动高度, 枪口抖动第一阶段时间, 枪口抖动第一阶段插值类型)
        ->OnComplete([f, settle, secondTime, secondEase] {
            engine::Tweens& later = engine::Engine::Current().GetTweens();
            later.MoveAxis(f, engine::Axis::X, settle.x, secondTime);
            later.MoveAxis(f, engine::Axis::Z, settle.z, secondTime);
            later.MoveAxis(f, engine::Axis::Y, 0.0f, secondTime, secondEase);
        });
}
