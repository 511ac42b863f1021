/*
 * Shows the sniper scope and marks whether the aim point is blocked. Other code opens, closes and
 * queries it through the CombatWindows hooks, while Update does the per-frame work as long as the
 * scope is up. Update closes the scope once the local hero is dead or no longer holds a sniper
 * gun; otherwise it tests for an obstacle between the gun and the aim point.
 */
#include "ui/combat/UISniperMirror.h"

#include "client/CombatWindows.h"
#include "client/MyGamePlayer.h"
#include "client/PerformCombat.h"
#include "combat/Combat.h"
#include "combat/GameUtil.h"
#include "combat/Hero.h"
#include "combat/SniperGun.h"
#include "combat/physics/PhyWorld.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "engine/Transform.h"
#include "foundation/OrbUtil.h"

namespace {

engine::Handle<UISniperMirror> sInstance;

// The local hero while it lives and holds a sniper gun, with that gun.
bool AimingHero(CSRef<Hero>& hero, CSRef<SniperGun>& gun) {
    // Both references are outputs and are meant for use only after a true result; on false, hero
    // may be set while gun is not.
    const CSRef<MyGamePlayer> me = MyGamePlayer::instance();
    hero = me ? me->hero() : nullptr;
    if (!hero || hero->isDead()) {
        return false;
    }
    // The cast yields null for any other kind of weapon, which is how the gun type is checked.
    gun = CSDynamicCast<SniperGun>(hero->shootWeapon());
    return static_cast<bool>(gun);
}

} // namespace

UISniperMirror::~UISniperMirror() = default;

engine::Handle<UISniperMirror> UISniperMirror::instance() {
    return sInstance;
}

void UISniperMirror::Awake() {
    sInstance = engine::HandleCast<UISniperMirror>(engine::Handle<engine::Object>(shared_from_this()));
    if (无法攻击到) {
        无法攻击到->SetActive(false);
    }
}

void UISniperMirror::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(狙击镜);
    visit(无法攻击到);
}

bool UISniperMirror::IsShow() const {
    return 狙击镜 && 狙击镜->IsActiveSelf();
}

void UISniperMirror::Show() {
    if (狙击镜) {
        狙击镜->SetActive(true);
    }
    开镜时间 = engine::Engine::Current().GetTime().GetTime();
    上次的位置 = engine::Vector3{};
    // Resetting the position is not enough, because the aim point may really lie at the origin;
    // the flag forces the first test after opening.
    mRetest = true;
}

void UISniperMirror::Hide() {
    if (狙击镜) {
        狙击镜->SetActive(false);
    }
}

void UISniperMirror::Update() {
    if (!IsShow()) {
        return;
    }
    CSRef<Hero> hero;
    CSRef<SniperGun> gun;
    if (!AimingHero(hero, gun)) {
        Hide();
        return;
    }
    // AimingHero succeeded, so the MyGamePlayer instance is known to exist here.
    const auto aim = MyGamePlayer::instance()->anyMove();
    if (!aim) {
        return;
    }
    const engine::Vector3 point = aim->GetTransform().GetPosition();
    // Spares the obstacle query while the aim point rests.
    if (!mRetest && point == 上次的位置) {
        return;
    }
    mRetest = false;
    上次的位置 = point;
    const CSRef<Combat> combat = PerformCombat::combat();
    if (!combat || !combat->phyWorld() || !无法攻击到) {
        return;
    }
    // The aim point is an engine position and is converted to fixed point to match the combat
    // side's shoot position.
    const bool blocked =
        GameUtil::HasObstacle(*combat->phyWorld(), gun->GetShootPosition(), OrbUtil::ConvertFix64(point));
    无法攻击到->SetActive(blocked);
}

// Each hook looks the mirror up when called, so installation does not depend on Awake having run;
// without a mirror the queries give false and 0.
void InstallSniperMirrorHooks() {
    auto& hooks = CombatWindows::hooks();
    hooks.isSniperMirrorShown = [] {
        const auto mirror = UISniperMirror::instance();
        return mirror && mirror->IsShow();
    };
    hooks.showSniperMirror = [] {
        if (const auto mirror = UISniperMirror::instance()) {
            mirror->Show();
        }
    };
    hooks.sniperMirrorOpenTime = [] {
        const auto mirror = UISniperMirror::instance();
        // Hide leaves this value alone, so after closing it still reports the latest opening.
        return mirror ? mirror->开镜时间 : 0.0f;
    };
    hooks.hideSniperMirror = [] {
        if (const auto mirror = UISniperMirror::instance()) {
            mirror->Hide();
        }
    };
}
