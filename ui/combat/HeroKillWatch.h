#pragma once

// HeroKillWatch: the kills of a hero by a hero of the other camp in the local player's match, for the
// kill feeds. It listens to the match's unit deaths once that match (its combat) is there and passes on
// each hero killed by an enemy hero; it leaves the combat when stopped or destroyed, since the combat
// may outlive the screen. A copy (a cloned screen's) starts unlistening.

#include "foundation/CSRef.h"

#include <functional>

class Combat;
class CombatUnit;
class Hero;

class HeroKillWatch {
public:
    using OnKill = std::function<void(const CSRef<Hero>& attacker, const CSRef<Hero>& victim)>;

    HeroKillWatch() = default;
    ~HeroKillWatch();
    HeroKillWatch(const HeroKillWatch&) {}
    HeroKillWatch& operator=(const HeroKillWatch&);

    // Starts passing the kills on to `onKill` when the local player and its match's combat are there:
    // true once listening.
    bool TryListen(OnKill onKill);
    void Stop();

private:
    void OnCombatUnitDead(const CSRef<CombatUnit>& cu);

    OnKill mOnKill;
    CSRef<Combat> mCombat;
};
