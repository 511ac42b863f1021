#pragma once

// PlayerPackageData: the client's inventory of heroes, weapons and fragments, one entry for every
// hero, weapon and fragment item of the item table, owned or not. The game server is the authority:
// it pushes the whole inventory (CmdPackageItems) and answers the unlock and upgrade requests, which
// change nothing here. The inventory is also kept in the preferences under "PlayerPackageData" and
// read back when it is built.
//
// Built at the first use of the class and living for the process; entries are changed in place, so
// references to them stay valid. Main thread only.
//
// Save string: "id:value" entries joined by "," (no spaces, none at the end), one per owned entry in
// the order of itemDatas(); the value is the level of a hero or weapon and the count of a fragment.
// On reading, an entry without exactly one ":" has the value 1; an entry whose id or value is not a
// whole number is skipped with a warning, and the other entries still load.

#include "foundation/ListenEvent.h"
#include "gamedata/ItemQuality.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Msg;
class UnitLevelCsv;

class PlayerPackageData {
public:
    PlayerPackageData() = delete;

    static constexpr std::string_view kPrefsKey = "PlayerPackageData";

    class ItemData {
    public:
        ItemData(int itemId_, ItemQuality quality_)
            : itemId(itemId_)
            , quality(quality_) {}
        virtual ~ItemData() = default;
        ItemData(const ItemData&) = delete;
        ItemData& operator=(const ItemData&) = delete;

        int itemId = 0;
        // 1 or 0 for a hero or weapon (owned or not); the count held for a fragment.
        int number = 0;
        ItemQuality quality = ItemQuality::无;

        bool isLock() const { return number <= 0; }
    };

    // What heroes and weapons share: a level with the costs of the next step.
    class UnitData : public ItemData {
    public:
        using ItemData::ItemData;

        int level() const { return mLevel; }
        // Stores the level as given and refreshes the three costs below from the level table. A level
        // without a row in the table is warned of and takes the costs of the nearest row (row 0 below
        // the table; above it the top level, with no next step); the same level again changes nothing.
        void level(int value);

        int levelUpFragment = 0;
        int levelUpGameCurrency = 0;
        bool isMaxLevel = false;
        int fragmentId = 0;

        // The count of this item's fragment; 0 when it has none in the inventory.
        int currentFragment();
        // The fragment entry, found at the first read of currentFragment and kept.
        const ItemData* fragmentItem() const { return mFragmentItem; }
        // The costs of the unlock row of the level table; 2147483647 without such a row.
        int unlockFragment() const;
        int unlockGameCurrency() const;

    protected:
        // The item's level table, or nullptr (logged) when it cannot be loaded.
        virtual std::shared_ptr<const UnitLevelCsv> LevelTable() const = 0;

    private:
        int mLevel = 0;
        ItemData* mFragmentItem = nullptr;
    };

    class HeroData final : public UnitData {
    public:
        using UnitData::UnitData;

    protected:
        std::shared_ptr<const UnitLevelCsv> LevelTable() const override;
    };

    class WeaponData final : public UnitData {
    public:
        using UnitData::UnitData;

    protected:
        std::shared_ptr<const UnitLevelCsv> LevelTable() const override;
    };

    // Weapons, then heroes, then fragments, each in item-table order.
    static const std::vector<std::shared_ptr<ItemData>>& itemDatas();
    static const std::vector<std::shared_ptr<HeroData>>& heroDatas();
    static const std::vector<std::shared_ptr<WeaponData>>& weaponDatas();
    static const std::vector<std::shared_ptr<ItemData>>& fragmentDatas();

    static HeroData* GetHeroData(int heroItemId);
    static WeaponData* GetWeaponData(int weaponItemId);
    // 0 when the id is not a fragment entry.
    static int GetFragmentNumber(int fragmentItemId);
    // Any entry by id, or nullptr.
    static ItemData* GetItemData(int itemId);

    // (item id, success).
    static ListenEvent<int, bool>& unlockEvent();
    static ListenEvent<int, bool>& heroUnlockEvent();
    static ListenEvent<int, bool>& weaponUnlockEvent();
    // (item id, old level, current level).
    static ListenEvent<int, int, int>& upgradeEvent();
    static ListenEvent<int, int, int>& heroUpgradeEventEvent();
    static ListenEvent<int, int, int>& weaponUpgradeEventEvent();

    // Requests: each sends one message and changes nothing here. One request per item is in flight: a
    // request for an item whose previous one waits (until its reply or the next inventory push) is
    // dropped, logged.
    static void UnlockHero(int heroItemId);
    static void LevelUpHero(int heroItemId);
    static void UnlockWeapon(int weaponItemId);
    static void LevelUpWeapon(int weaponItemId);

    // Reads the saved string, then owns the initial items at level 1.
    static void LoadLocalData();
    // Writes the save string of the current inventory to the preferences.
    static void SaveLocalData();
    // The save string of the current inventory.
    static std::string SaveString();

    // Binds the inventory's handlers to their slots (after Msg::Init).
    static void BindHandlers();
    static void HandleCmdPackageItems(const std::shared_ptr<Msg>& msg);
    static void HandleResUnlockHero(const std::shared_ptr<Msg>& msg);
    static void HandleResUnlockWeapon(const std::shared_ptr<Msg>& msg);
    static void HandleResUpgradeHero(const std::shared_ptr<Msg>& msg);
    static void HandleResUpgradeWeapon(const std::shared_ptr<Msg>& msg);
    static void HandleResBuyStoreCommodity(const std::shared_ptr<Msg>& msg);

    // Tests and tools: forgets the inventory and its listeners; the next use builds it again.
    static void ResetForTests();
};
