/*
 * Puts heroes and weapons behind one interface, so that the roster code need not know which it
 * shows. Both kinds convert their inventory list to the common entry type and sort it with
 * RosterOrder, heroes by item id and weapons by price. Texts go from the item id through ItemName
 * to the presentation classes, while failed table lookups are logged here and do not reach the
 * caller as exceptions.
 */
#include "ui/menus/RosterKind.h"

#include "client/HeroTemplates.h"
#include "client/PerformHero.h"
#include "client/PerformWeapon.h"
#include "combat/Weapon.h"
#include "engine/GameObject.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "foundation/Util.h"
#include "gamedata/HeroLevelCsv.h"
#include "gamedata/ItemCsv.h"
#include "gamedata/WeaponLevelCsv.h"
#include "gamedata/WeaponType.h"
#include "ui/menus/UIItemIcon.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <exception>

namespace {

// An unknown item gives an empty name, which callers pass on as it is. A lookup that throws is
// logged twice: the exception, then the missing item.
std::string ItemName(int itemId) {
    try {
        if (const ItemCsv::ItemData* item = ItemCsv::GetItemData(itemId)) {
            return item->name;
        }
    } catch (const std::exception& e) {
        Util::LogException(e);
    }
    Util::LogError(fmt::format("RosterKind: no item {0} in the item table", itemId));
    return {};
}

// Table must be named by the caller, since it cannot be deduced from a lambda. The result converts
// to the base table type, and an exception becomes nullptr.
template <class Table>
std::shared_ptr<const UnitLevelCsv> LoadTable(const std::function<std::shared_ptr<const Table>()>& load) {
    try {
        return load();
    } catch (const std::exception& e) {
        Util::LogException(e);
        return nullptr;
    }
}

// Copies pointers, not units: the result shares the inventory's objects under their base type.
template <class Data>
std::vector<UnitEntry> Entries(const std::vector<std::shared_ptr<Data>>& list) {
    return {list.begin(), list.end()};
}

class Heroes final : public RosterKind {
public:
    std::vector<UnitEntry> SortedEntries() const override {
        return RosterOrder(Entries(PlayerPackageData::heroDatas()),
                           [](const PlayerPackageData::UnitData& entry) { return entry.itemId; });
    }
    std::shared_ptr<const UnitLevelCsv> LevelTable(int itemId) const override {
        return LoadTable<HeroLevelCsv>([itemId] { return HeroLevelCsv::GetHeroLevelCfg(itemId); });
    }
    // The hero's icon, the picture its template shows too, by its path.
    std::string Icon(int itemId) const override { return UIItemIcon::GetIcon(itemId); }
    std::string DisplayName(int itemId) const override { return PerformHero::GetHeroName(ItemName(itemId)); }
    std::string Introduction(int itemId) const override {
        return "能力：" + PerformHero::GetHeroSpecial(ItemName(itemId));
    }
    void Unlock(int itemId) const override { PlayerPackageData::UnlockHero(itemId); }
    void LevelUp(int itemId) const override { PlayerPackageData::LevelUpHero(itemId); }
    std::string_view UnlockWarning() const override { return "英雄解锁不需要游戏币!"; }
};

// The price of the weapon template of the item's kind; a kind without a template sorts last (logged).
int WeaponPrice(const PlayerPackageData::UnitData& entry) {
    // The kind is found through the item's name, so an item without a name ends in the INT_MAX
    // branch too.
    const auto type = WeaponTypeFromName(ItemName(entry.itemId));
    const CSRef<Weapon> weapon = type ? Weapon::GetWeaponTemplateByType(*type) : nullptr;
    if (!weapon) {
        Util::LogWarning(
            fmt::format("RosterKind: weapon {0} has no template; listed last of its quality", entry.itemId));
        return INT_MAX;
    }
    return weapon->price();
}

class Weapons final : public RosterKind {
public:
    std::vector<UnitEntry> SortedEntries() const override {
        return RosterOrder(Entries(PlayerPackageData::weaponDatas()), &WeaponPrice);
    }
    std::shared_ptr<const UnitLevelCsv> LevelTable(int itemId) const override {
        return LoadTable<WeaponLevelCsv>([itemId] { return WeaponLevelCsv::GetWeaponLevelCfg(itemId); });
    }
    // The weapon's item picture: its icon fitted into the square of a cell.
    std::string Icon(int itemId) const override { return UIItemIcon::GetIcon(itemId); }
    std::string DisplayName(int itemId) const override {
        return PerformWeapon::GetWeaponName(ItemName(itemId));
    }
    std::string Introduction(int itemId) const override {
        return PerformWeapon::GetWeaponIntroduction(ItemName(itemId));
    }
    void Unlock(int itemId) const override { PlayerPackageData::UnlockWeapon(itemId); }
    void LevelUp(int itemId) const override { PlayerPackageData::LevelUpWeapon(itemId); }
    std::string_view UnlockWarning() const override { return "武器解锁不需要游戏币!"; }
};

} // namespace

const RosterKind& HeroRoster() {
    static const Heroes sKind;
    return sKind;
}

const RosterKind& WeaponRoster() {
    static const Weapons sKind;
    return sKind;
}

std::vector<UnitEntry> RosterOrder(std::vector<UnitEntry> entries,
                                   const std::function<int(const PlayerPackageData::UnitData&)>& key) {
    // Must come first, because the key function and the comparison both dereference the entries.
    std::erase(entries, nullptr);
    std::vector<std::pair<int, UnitEntry>> keyed;
    keyed.reserve(entries.size());
    for (auto& entry : entries) {
        // The key is worked out once per entry, so a costly or logging key runs once and not at
        // each comparison. std::move is only a cast here; the entry is still whole when key reads
        // it.
        keyed.emplace_back(key(*entry), std::move(entry));
    }
    // Quality counts before the key: (quality 1, key 300), (0, 500), (1, 100) becomes (0, 500),
    // (1, 100), (1, 300). A key of INT_MAX therefore moves an entry to the end of its own quality
    // only.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second->quality != b.second->quality) {
            return static_cast<int>(a.second->quality) < static_cast<int>(b.second->quality);
        }
        return a.first < b.first;
    });
    std::vector<UnitEntry> sorted;
    sorted.reserve(keyed.size());
    for (auto& [ignored, entry] : keyed) {
        sorted.push_back(std::move(entry));
    }
    return sorted;
}
