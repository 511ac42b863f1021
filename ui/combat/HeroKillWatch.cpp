/*
 * Turns the combat's unit deaths into hero kill notices. TryListen can be repeated until the match
 * is there, then subscribes; each death is filtered, and Stop or the destructor unsubscribes.
 */
#include "ui/combat/HeroKillWatch.h"

#include "client/MyGamePlayer.h"
#include "combat/Combat.h"
#include "combat/CombatCamp.h"
#include "combat/CombatUnit.h"
#include "combat/Hero.h"
#include "combat/match/GameMode.h"
#include "net/lockstep/MyGameMode.h"

#include <utility>

HeroKillWatch::~HeroKillWatch() {
    Stop();
}

// Assignment ends this watch's own listening and takes nothing from `other`, since a subscription
// belongs to the object that made it.
HeroKillWatch& HeroKillWatch::operator=(const HeroKillWatch& other) {
    if (this != &other) {
        Stop();
    }
    return *this;
}

bool HeroKillWatch::TryListen(OnKill onKill) {
    // A held combat means already listening, so a repeated call cannot subscribe twice; its
    // `onKill` is ignored.
    if (mCombat) {
        return true;
    }
    const auto player = MyGamePlayer::instance();
    const auto mode = MyGameMode::instance();
    if (!player || !player->gamePlayer() || !mode || !mode->gameMode() || !mode->gameMode()->combat()) {
        return false;
    }
    mOnKill = std::move(onKill);
    mCombat = mode->gameMode()->combat();
    mCombat->onCombatUnitDead.Add({this, &HeroKillWatch::OnCombatUnitDead});
    return true;
}

void HeroKillWatch::Stop() {
    if (mCombat) {
        // The pair must equal the one added in TryListen for the subscription to be found.
        mCombat->onCombatUnitDead.Remove({this, &HeroKillWatch::OnCombatUnitDead});
        mCombat.reset();
    }
}

void HeroKillWatch::OnCombatUnitDead(const CSRef<CombatUnit>& cu) {
    const auto victim = CSDynamicCast<Hero>(cu);
    if (!victim || (victim->campId() != CampId::CampA && victim->campId() != CampId::CampB)) {
        return;
    }
    // Kills by a teammate or by a unit that is not a hero stop here.
    const auto attacker = CSDynamicCast<Hero>(victim->lastAttacker());
    if (!attacker || attacker->campId() != CombatCamp::GetCampABHostility(victim->campId())) {
        return;
    }
    if (mOnKill) {
        mOnKill(attacker, victim);
    }
}
