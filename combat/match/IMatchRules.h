#pragma once

// IMatchRules: what the combat commands and the match players need of the match they act on.
//
// The match base (GameMode) implements it. Commands reach the match through Go(IMatchRules&); players
// join and leave through _AddGamePlayer and _RemoveGamePlayer. The operations that spend or choose
// (hero, weapons, money, robots) check what is allowed and log what they refuse.

#include "combat/CampId.h"
#include "combat/IGameMode.h"
#include "combat/match/HeroRobotDifficulty.h"
#include "combat/match/PlayerId.h"
#include "foundation/CSRef.h"
#include "gamedata/HeroType.h"
#include "gamedata/WeaponType.h"

class Combat;
class GameMode;
class GamePlayer;

class IMatchRules : public IGameMode {
public:
    // The match's simulation world.
    virtual CSRef<Combat> combat() const = 0;
    // These rules as the match base, without a search of the type tree; nullptr for other rules.
    virtual GameMode* AsGameMode() { return nullptr; }
    // The live player with that id, or null (PlayerId::Null is never registered).
    virtual CSRef<GamePlayer> GetGamePlayerById(PlayerId playerId) const = 0;

    // Called by GamePlayer::Create once the player has its combat player; may change its camp.
    virtual void _AddGamePlayer(const CSRef<GamePlayer>& player) = 0;
    // Called by GamePlayer::Destroy.
    virtual void _RemoveGamePlayer(const CSRef<GamePlayer>& player) = 0;

    virtual void ChangeHero(const CSRef<GamePlayer>& player, HeroType heroType) = 0;
    virtual void BuyWeapon(const CSRef<GamePlayer>& player, WeaponType weaponType) = 0;
    virtual void SelectInitialWeapon(const CSRef<GamePlayer>& player, WeaponType weaponType) = 0;
    // The test grant: 1000 money, capped at the mode's maximum.
    virtual void AddMoney(const CSRef<GamePlayer>& player) = 0;
    // A robot player of the camp, unless the mode is full.
    virtual void AddRobot(HeroRobotDifficulty difficulty, CampId campId) = 0;
};
