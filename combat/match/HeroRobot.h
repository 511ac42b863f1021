#pragma once

// HeroRobot: the robot that plays a hero in team matches and in the tutorial.
//
// It picks a hero, buys a weapon whenever it stands in its own base, roams to random distant points,
// takes the nearest reachable enemy hero as its target, watches its line of sight to it, closes in
// on a target that is hidden or out of range and fires while it is visible and in range. Random
// choices come from the combat's generator, in a fixed order, so every peer runs it alike.
//
// Routines and their rhythm in logic ticks (a wait of s seconds lasts the first k >= 1 ticks with
// k * Combat::deltaTime >= s: 7 ticks for 0.1 s, 19 for 0.3 s, 61 for 1 s):
//   AI              at creation (the hero), after 1 s (HeroRobotP unless 无AI), then every tick until
//                   the match has a result, which stops every side routine
//   HeroRobotP      the behaviour loop: buy in the base, roam, close in, wait for the respawn
//   CheckTarget     target choice, every second tick
//   CheckTargetObs  line of sight, every 0.1 s
//   Shoot           firing, every 0.3 s
//   RunMap          roaming, until the hero dies or has a target
//   SingledOut      closing in, until the hero dies or loses its target
// All but AI are side routines of the category "Default". Only 无AI differs among the difficulties:
// such a robot picks its hero and does nothing more.
//
// Target choice, while there is none: of the living enemy heroes outside their own base, nearer
// than 25 units and with a path measure (GetPathesDistance) below 60, the nearest; the first met in
// the hostile set's order on a tie. A target is dropped beyond 35 units, in its own base, or dead.

#include "combat/CampId.h"
#include "combat/match/HeroRobotDifficulty.h"
#include "combat/match/Robot.h"
#include "foundation/CSRef.h"
#include "foundation/CSRoutine.h"
#include "math/Fix64.h"
#include "math/Fix64Vector2.h"

#include <optional>
#include <span>
#include <string_view>

class GameMode;
class Hero;
class IShootWeapon;

class HeroRobot : public Robot {
public:
    static constexpr std::string_view DefaultCategory = "Default";

    // Starts AI() at once (its first step picks the hero). Made by GameMode::AddRobot.
    HeroRobot(const CSRef<GamePlayer>& player, HeroRobotDifficulty diff);

    // The hero the robot plays (the player's combat player's); null without one.
    CSRef<Hero> hero() const;
    // The same while it lives, without taking ownership: for a look within one step.
    Hero* liveHero() const noexcept;
    HeroRobotDifficulty difficulty() const { return mDifficulty; }
    // The enemy hero the robot is after; null for none (a destroyed hero counts as none).
    CSRef<Hero> target() const { return mTarget.lock(); }
    // The last line-of-sight result: an obstacle between the hero and the target.
    bool targetHasObs() const { return mTargetHasObs; }

    CSRoutine AI() override;
    CSRoutine HeroRobotP();
    CSRoutine CheckTarget();
    CSRoutine CheckTargetObs();
    CSRoutine Shoot();
    CSRoutine RunMap();
    CSRoutine SingledOut();

    // At most one weapon: a random one of the unlocked kinds whose price is above 0 and within the
    // money, bought through the match. No record, or no money: nothing is looked at.
    void BuyWeapon();
    // 0 for an empty path; else the ground distance from the hero to the first point plus the
    // lengths of the legs.
    Fix64 GetPathesDistance(std::span<const Fix64Vector2> path) const;
    // The target nearer than 0.8 of the weapon's range (100 without a shooting weapon).
    bool InShootDistance() const;

private:
    CSRef<GameMode> gameMode() const;
    bool IsHeroAlive() const;
    // One pass of each of the periodic routines.
    void ChooseTarget();
    void CheckSight();
    // Up to 20 random points of the path map; the first walkable one farther than 60 units from the
    // hero and outside the hostile base.
    std::optional<Fix64Vector2> DrawRoamingPoint(CampId hostileCamp);
    // The walks of RunMap (while alive and without a target) and of SingledOut (while alive, after
    // the same target, and that target hidden or out of shooting range).
    Handle StartRoam(Fix64Vector3 point);
    Handle StartClosingIn(Fix64Vector3 where);
    // The tracking distance of the hero's shooting weapon; none when it holds none.
    static std::optional<Fix64> TrackTargetDistanceOf(const Hero& hero);

    bool mTargetHasObs = false;
    CSWeakRef<Hero> mTarget;
    HeroRobotDifficulty mDifficulty;
};
