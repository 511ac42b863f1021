/*
 * Three independent components, each running one coroutine from Start that reads the match,
 * updates its widgets and waits kPeriod. The path is the same for all: LocalHero finds the hero,
 * LocalHeroWeapon picks one of its weapons and returns the presentation bound to it. The chain is
 * resolved anew on every pass, so a change of hero or weapon appears at the next poll. The only
 * state carried between passes is the frame in which UIPickUpWeapon last saw a weapon.
 */
#include "ui/combat/UIShootWeapon.h"

#include "client/MyGamePlayer.h"
#include "client/PerformCombatObject.h"
#include "client/PerformShootWeapon.h"
#include "client/PerformWeapon.h"
#include "combat/CombatPlayer.h"
#include "combat/Hero.h"
#include "combat/ShootWeapon.h"
#include "combat/WeaponInterface.h"
#include "combat/match/GamePlayer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ReferenceVisitor.h"
#include "engine/WaitForSeconds.h"
#include "engine/ui/Graphic.h"
#include "platform/NumberText.h"

namespace {

// The presentation of type T bound to the local hero's weapon `pick`, null when there is none.
template <class T, class Pick>
engine::Handle<T> LocalHeroWeapon(Pick pick) {
    const CSRef<Hero> hero = WeaponDisplay::LocalHero();
    if (!hero) {
        return {};
    }
    const CSRef<IWeapon> weapon = pick(*hero);
    // No hero and no picked weapon both end as an empty handle, so callers need a single test.
    return weapon ? PerformOf<T>(*weapon) : engine::Handle<T>();
}

engine::Handle<PerformShootWeapon> HeldWeapon() {
    return LocalHeroWeapon<PerformShootWeapon>([](const Hero& hero) { return hero.shootWeapon(); });
}

void ShowIcon(const engine::Handle<engine::ui::Image>& image, const std::string& icon) {
    if (image) {
        image->SetSprite(icon);
        // UIShootWeapon::Run disables its image while no weapon is held, so setting the sprite
        // alone would not bring it back.
        image->SetEnabled(true);
    }
}

void SetNumber(const engine::Handle<engine::ui::Text>& text, int value) {
    if (text) {
        text->SetText(platform::FormatInteger(value));
    }
}

} // namespace

CSRef<Hero> WeaponDisplay::LocalHero() {
    const CSRef<MyGamePlayer> me = MyGamePlayer::instance();
    if (!me || !me->gamePlayer()) {
        return nullptr;
    }
    // Each link is tested before the next is followed, because the player can exist before its
    // combat player or hero does.
    const CSRef<CombatPlayer>& player = me->gamePlayer()->combatPlayer();
    if (!player || !player->hero()) {
        return nullptr;
    }
    return player->hero();
}

// --- held weapon's icon -------------------------------------------------------------------------------

UIShootWeapon::~UIShootWeapon() = default;

void UIShootWeapon::Start() {
    StartCoroutine(Run(), "Run");
}

void UIShootWeapon::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(武器Icon);
}

engine::Routine UIShootWeapon::Run() {
    // The work comes before the wait, so the first pass does not lose a period. The co_yield is
    // what hands control back; without it this loop would never return.
    for (;;) {
        if (const auto weapon = HeldWeapon()) {
            ShowIcon(武器Icon, weapon->weaponIcon());
        } else if (武器Icon) {
            武器Icon->SetEnabled(false);
        }
        co_yield engine::WaitForSeconds(WeaponDisplay::kPeriod);
    }
}

// --- rounds -------------------------------------------------------------------------------------------

UIShootWeaponAmmo::~UIShootWeaponAmmo() = default;

void UIShootWeaponAmmo::Start() {
    StartCoroutine(Run(), "Run");
}

void UIShootWeaponAmmo::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(弹匣弹药数量);
    visit(当前弹药数量);
}

engine::Routine UIShootWeaponAmmo::Run() {
    for (;;) {
        const auto weapon = HeldWeapon();
        // Only the local hero's weapon has a prediction copy: the counts are the ones the player sees.
        const CSRef<ShootWeapon> copy = weapon ? weapon->preShootWeaponCopy() : nullptr;
        // No weapon and a weapon without a copy look the same here: both texts show 0.
        SetNumber(弹匣弹药数量, copy ? copy->magazineAmmoNumber() : 0);
        SetNumber(当前弹药数量, copy ? copy->currentAmmoNumber() : 0);
        co_yield engine::WaitForSeconds(WeaponDisplay::kPeriod);
    }
}

// --- pick-up prompt -----------------------------------------------------------------------------------

UIPickUpWeapon::~UIPickUpWeapon() = default;

void UIPickUpWeapon::Start() {
    StartCoroutine(Run(), "Run");
}

void UIPickUpWeapon::VisitReferences(engine::ReferenceVisitor& visit) {
    visit(界面);
    visit(武器Icon);
}

engine::Routine UIPickUpWeapon::Run() {
    for (;;) {
        const int frame = engine::Engine::Current().GetTime().GetFrameCount();
        const auto lying =
            LocalHeroWeapon<PerformWeapon>([](const Hero& hero) { return hero.pickUpWeapon(); });
        if (lying) {
            ShowIcon(武器Icon, lying->weaponIcon());
            mLastFrame = frame;
            if (界面) {
                界面->SetActive(true);
            }
        } else if (界面 && frame - mLastFrame > kHoldFrames) {
            界面->SetActive(false);
        }
        co_yield engine::WaitForSeconds(WeaponDisplay::kPeriod);
    }
}
