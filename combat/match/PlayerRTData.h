#pragma once

// PlayerRTData: one match player's run-time statistics, kept by the match from joining until leaving.
//
// Money, kills, damage dealt to hostile heroes, kill streaks and the pick-up and per-kind counters.
// The per-kind maps are keyed by item id (the item named like the weapon or hero kind); their entries
// take their room from the recycled blocks, so a first kill with a kind allocates nothing once the
// first match has run.

#include "foundation/BlockRecycler.h"
#include "foundation/CSObject.h"
#include "math/Fix64.h"

#include <functional>
#include <map>
#include <string>

class PlayerRTData : public CSObject {
public:
    using CountMap = std::map<int, int, std::less<>, RecyclingAllocator<std::pair<const int, int>>>;

    std::string playerAccount;
    std::string playerName;
    int money = 0;
    // The combat's logic time at joining: the kill ranking's tie-break.
    Fix64 enterTime;
    bool isSelectInitialWeapon = false;
    int killCount = 0;
    Fix64 totalDamage;
    int continuousKillCount = 0;
    int maxContinuousKillCount = 0;
    CountMap weaponKillCount;
    CountMap pickUpWeaponCount;
    int pickUpHPBagCount = 0;
    CountMap heroKillCount;
    int spentMoney = 0;
};
