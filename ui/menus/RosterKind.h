#pragma once

// RosterKind: what tells the heroes tab of "Main" from its twin, the weapons tab: the inventory entries
// and the order they are listed in, the level tables, the icons and texts of the presentation templates,
// the unlock and level-up requests and the warning of an unlock row that names a game-currency cost.
// HeroRoster() and WeaponRoster() are the two kinds; each lives for the process.

#include "services/PlayerPackageData.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class UnitLevelCsv;

using UnitEntry = std::shared_ptr<PlayerPackageData::UnitData>;

class RosterKind {
public:
    virtual ~RosterKind() = default;

    // The inventory's entries of this kind, owned or not, in the order the tab lists them.
    virtual std::vector<UnitEntry> SortedEntries() const = 0;
    // The item's level table; nullptr (logged) when it cannot be loaded.
    virtual std::shared_ptr<const UnitLevelCsv> LevelTable(int itemId) const = 0;
    // The icon's sprite name from the presentation template of the item; empty without a template.
    virtual std::string Icon(int itemId) const = 0;
    virtual std::string DisplayName(int itemId) const = 0;
    // The text under the name in the introduction panel.
    virtual std::string Introduction(int itemId) const = 0;
    virtual void Unlock(int itemId) const = 0;
    virtual void LevelUp(int itemId) const = 0;
    virtual std::string_view UnlockWarning() const = 0;
};

const RosterKind& HeroRoster();
const RosterKind& WeaponRoster();

// Ascending quality, then ascending `key`; entries equal in both keep their order.
std::vector<UnitEntry> RosterOrder(std::vector<UnitEntry> entries,
                                   const std::function<int(const PlayerPackageData::UnitData&)>& key);
