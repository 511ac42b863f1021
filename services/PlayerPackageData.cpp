/*
 * Holds one record for each hero, weapon and fragment of the item table, owned or not, and keeps
 * it in step with the server and a local save string. The first use builds the records, hooks up
 * the event forwarders and loads the save; an inventory push then resets the counts, applies the
 * new values and saves again. Unlock and level-up requests pass a gate that allows one per item at
 * a time. Their replies open the gate and fire a general event, which the forwarders pass on as a
 * hero or weapon event.
 */
#include "services/PlayerPackageData.h"

#include "engine/Engine.h"
#include "foundation/Util.h"
#include "gamedata/FragmentCsv.h"
#include "gamedata/HeroLevelCsv.h"
#include "gamedata/ItemCsv.h"
#include "gamedata/PackageInitItemCsv.h"
#include "gamedata/TableCells.h"
#include "gamedata/WeaponLevelCsv.h"
#include "net/NetworkClient.h"
#include "net/messages/MsgHandle.h"
#include "net/messages/PlayerStateMsgs.h"
#include "services/HandlerMessage.h"

#include <charconv>
#include <exception>
#include <optional>
#include <set>

namespace {

using ItemData = PlayerPackageData::ItemData;
using HeroData = PlayerPackageData::HeroData;
using WeaponData = PlayerPackageData::WeaponData;

// The list of items shares its records with the other three lists, so a change made through one
// list shows in the others.
struct Inventory {
    std::vector<std::shared_ptr<ItemData>> items;
    std::vector<std::shared_ptr<HeroData>> heroes;
    std::vector<std::shared_ptr<WeaponData>> weapons;
    std::vector<std::shared_ptr<ItemData>> fragments;
};

// Kept apart from Inventory, since the forwarders are added here before the new inventory is
// stored.
struct Events {
    ListenEvent<int, bool> unlock;
    ListenEvent<int, bool> heroUnlock;
    ListenEvent<int, bool> weaponUnlock;
    ListenEvent<int, int, int> upgrade;
    ListenEvent<int, int, int> heroUpgrade;
    ListenEvent<int, int, int> weaponUpgrade;
};

Events& TheEvents() {
    static Events events;
    return events;
}

// The heroes and weapons with an unlock or level-up request waiting for the server.
std::set<int>& InFlight() {
    static std::set<int> items;
    return items;
}

// Whether a request for the item may go out now; a second one while the first waits is dropped.
bool BeginRequest(int itemId, std::string_view what) {
    // The insert is both the test and the claim: it reports false when the id is already waiting.
    // Unlock and level-up share the set, so a waiting unlock of item 5 also holds back a level-up
    // of 5, but nothing for item 6.
    if (!InFlight().insert(itemId).second) {
        Util::Log("PlayerPackageData." + std::string(what) + ": 物品" + std::to_string(itemId) +
                  "的请求还在等待服务器答复，不再发送");
        return false;
    }
    return true;
}

// A null pointer means not built yet. ResetForTests returns to that state, and the next use builds
// afresh.
std::unique_ptr<Inventory>& Slot() {
    static std::unique_ptr<Inventory> inventory;
    return inventory;
}

// The item's category, or nothing (logged) when the item table does not hold the id.
std::optional<ItemCategory> CategoryOf(int itemId, std::string_view where) {
    const ItemCsv::ItemData* row = ItemCsv::GetItemData(itemId);
    if (row == nullptr) {
        Util::LogWarning(std::string(where) + ": 物品表没有物品" + std::to_string(itemId));
        return std::nullopt;
    }
    return row->category;
}

// Listens to the general unlock event and fires the hero or weapon event that fits the item's
// category. Other categories reach the general listeners alone and leave a warning.
void ForwardUnlock(const int& itemId, const bool& success) {
    const auto category = CategoryOf(itemId, "PlayerPackageData.unlockEvent");
    if (!category) {
        return;
    }
    if (*category == ItemCategory::英雄) {
        TheEvents().heroUnlock.Fire(itemId, success);
    } else if (*category == ItemCategory::武器) {
        TheEvents().weaponUnlock.Fire(itemId, success);
    } else {
        Util::LogWarning("未处理的ItemCategory:" + std::string(ItemCategoryName(*category)));
    }
}

// The counterpart of ForwardUnlock for level-ups; both levels are passed on unchanged.
void ForwardUpgrade(const int& itemId, const int& oldLevel, const int& currentLevel) {
    const auto category = CategoryOf(itemId, "PlayerPackageData.upgradeEvent");
    if (!category) {
        return;
    }
    if (*category == ItemCategory::英雄) {
        TheEvents().heroUpgrade.Fire(itemId, oldLevel, currentLevel);
    } else if (*category == ItemCategory::武器) {
        TheEvents().weaponUpgrade.Fire(itemId, oldLevel, currentLevel);
    } else {
        Util::LogWarning("未处理的ItemCategory:" + std::string(ItemCategoryName(*category)));
    }
}

// Makes the records from the item table alone, without regard to what the player owns. Ownership,
// counts and levels come later, from the save, the starter items or a push.
std::unique_ptr<Inventory> Build() {
    auto inventory = std::make_unique<Inventory>();
    for (const ItemCsv::ItemData* row : ItemCsv::GetAllItemData()) {
        switch (row->category) {
        case ItemCategory::英雄: {
            auto hero = std::make_shared<HeroData>(row->id, row->quality);
            hero->fragmentId = FragmentCsv::GetFragmentId(row->id);
            inventory->heroes.push_back(std::move(hero));
            break;
        }
        case ItemCategory::武器: {
            auto weapon = std::make_shared<WeaponData>(row->id, row->quality);
            weapon->fragmentId = FragmentCsv::GetFragmentId(row->id);
            inventory->weapons.push_back(std::move(weapon));
            break;
        }
        case ItemCategory::碎片:
            inventory->fragments.push_back(std::make_shared<ItemData>(row->id, row->quality));
            break;
        // Items of other categories get no record, so GetItemData returns null for them and a save
        // entry or push that names them has no effect.
        default:
            break;
        }
    }
    // Copies the shared pointers, not the records. SaveString walks this list, so the save holds
    // weapons first, then heroes, then fragments.
    inventory->items.insert(inventory->items.end(), inventory->weapons.begin(), inventory->weapons.end());
    inventory->items.insert(inventory->items.end(), inventory->heroes.begin(), inventory->heroes.end());
    inventory->items.insert(inventory->items.end(), inventory->fragments.begin(), inventory->fragments.end());
    return inventory;
}

// The inventory, built (and loaded from the save) at the first call. A build that fails (the item
// table does not load) throws and leaves nothing behind, so the next use tries again.
Inventory& State() {
    std::unique_ptr<Inventory>& slot = Slot();
    if (!slot) {
        // Built before the forwarders are added: if this throws, the next try does not add them a
        // second time.
        auto built = Build();
        Events& events = TheEvents();
        // First in their lists, so they run before any later listener of the same event.
        events.unlock.Add(&ForwardUnlock);
        events.upgrade.Add(&ForwardUpgrade);
        // The slot must be filled before LoadLocalData, which calls State() again; with an empty
        // slot that call would start another build, and so on without end.
        slot = std::move(built);
        PlayerPackageData::LoadLocalData();
    }
    return *slot;
}

// Accepts a text only when the whole of it is a number that fits an int: "12" and "-3" pass, while
// "", "12x", " 12" and an overflowing number give nothing.
std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Sets an entry from an (id, value) pair: ownership and level for a hero or weapon, the count for
// anything else.
void Apply(ItemData& entry, int value) {
    // Being named is enough to own a unit, whatever the value: for a hero, 7 means number 1 and
    // level 7, and 0 still means owned. For a fragment, 7 is the count.
    if (auto* unit = dynamic_cast<PlayerPackageData::UnitData*>(&entry)) {
        unit->number = 1;
        unit->level(value);
    } else {
        entry.number = value;
    }
}

// Reads the format SaveString writes, such as "101:3,205:40". An entry without exactly one colon
// takes the value 1, so "101" reads as "101:1". Only the entries named are changed; nothing is
// reset first.
void LoadSaveString(std::string_view text) {
    std::size_t start = 0;
    // After the last entry, start is one past the size and the loop ends. Equality still counts as
    // an entry, so a trailing comma yields one empty entry, which is logged and skipped.
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view entry = text.substr(start, end - start);
        start = end + 1;

        const std::size_t colon = entry.find(':');
        const bool twoParts =
            colon != std::string_view::npos && entry.find(':', colon + 1) == std::string_view::npos;
        const auto id = ParseInt(entry.substr(0, colon));
        const auto value = twoParts ? ParseInt(entry.substr(colon + 1)) : std::optional<int>(1);
        if (!id || !value) {
            Util::LogWarning("PlayerPackageData: 跳过存档中无法读取的条目\"" + std::string(entry) + "\"");
            continue;
        }
        // Ids without a record are passed over silently, so a save that names an item no longer in
        // the table still loads.
        if (ItemData* found = PlayerPackageData::GetItemData(*id)) {
            Apply(*found, *value);
        }
    }
}

// Linear search that returns the first match, or null. The list keeps ownership of the record, so
// callers must not delete the pointer.
template <typename T>
T* FindIn(const std::vector<std::shared_ptr<T>>& list, int itemId) {
    for (const auto& entry : list) {
        if (entry->itemId == itemId) {
            return entry.get();
        }
    }
    return nullptr;
}

} // namespace

// ---- entries ---------------------------------------------------------------------------------------

void PlayerPackageData::UnitData::level(int value) {
    // The costs and isMaxLevel are refreshed only when the level really changes.
    if (value == mLevel) {
        return;
    }
    const auto table = LevelTable();
    // Without a usable table the level is still stored, but the unit counts as being at its top
    // level and both costs are kNoLimit.
    if (table == nullptr || table->levelCount() == 0) {
        mLevel = value;
        levelUpFragment = TableCells::kNoLimit;
        levelUpGameCurrency = TableCells::kNoLimit;
        isMaxLevel = true;
        return;
    }
    // The level is the server's and is kept as given (and so saved); a level without a row in the table
    // takes its costs from the nearest row (0 below the table, the top level above it).
    int bounded = value;
    if (table->GetLevelData(value) == nullptr) {
        // With ten levels, 12 takes the costs of level 9 and -1 those of level 0, while mLevel
        // below still gets 12 or -1.
        bounded = value < 0 ? 0 : table->levelCount() - 1;
        Util::LogWarning("PlayerPackageData: 物品" + std::to_string(itemId) + "的等级" +
                         std::to_string(value) + "不在等级表" + table->fileName() + "中，按等级" +
                         std::to_string(bounded) + "的消耗处理");
    }
    mLevel = value;
    levelUpFragment = table->LevelUpFragment(bounded);
    levelUpGameCurrency = table->LevelUpGameCurrency(bounded);
    isMaxLevel = table->IsMaxLevel(bounded);
}

int PlayerPackageData::UnitData::currentFragment() {
    // The fragment record is looked up once and remembered, while its number is read anew each
    // time. Pushes change records in place, so the pointer keeps showing the current count. A
    // failed lookup is tried again at the next call.
    if (mFragmentItem == nullptr) {
        mFragmentItem = FindIn(PlayerPackageData::fragmentDatas(), fragmentId);
    }
    return mFragmentItem != nullptr ? mFragmentItem->number : 0;
}

// A missing table and a missing unlock row both give kNoLimit, so the cost never reads as free for
// lack of data.
int PlayerPackageData::UnitData::unlockFragment() const {
    const auto table = LevelTable();
    const auto* row = table != nullptr ? table->GetUnlockData() : nullptr;
    return row != nullptr ? row->所需碎片 : TableCells::kNoLimit;
}

int PlayerPackageData::UnitData::unlockGameCurrency() const {
    const auto table = LevelTable();
    const auto* row = table != nullptr ? table->GetUnlockData() : nullptr;
    return row != nullptr ? row->所需游戏币 : TableCells::kNoLimit;
}

std::shared_ptr<const UnitLevelCsv> PlayerPackageData::HeroData::LevelTable() const {
    // A table that cannot be read becomes a logged null, which level(), unlockFragment() and
    // unlockGameCurrency() handle, so the error does not reach their callers.
    try {
        return HeroLevelCsv::GetHeroLevelCfg(itemId);
    } catch (const std::exception& e) {
        Util::LogError("PlayerPackageData: 英雄" + std::to_string(itemId) + "的等级表无法读取: " + e.what());
        return nullptr;
    }
}

std::shared_ptr<const UnitLevelCsv> PlayerPackageData::WeaponData::LevelTable() const {
    try {
        return WeaponLevelCsv::GetWeaponLevelCfg(itemId);
    } catch (const std::exception& e) {
        Util::LogError("PlayerPackageData: 武器" + std::to_string(itemId) + "的等级表无法读取: " + e.what());
        return nullptr;
    }
}

// ---- lists and lookups -----------------------------------------------------------------------------

const std::vector<std::shared_ptr<ItemData>>& PlayerPackageData::itemDatas() {
    return State().items;
}
const std::vector<std::shared_ptr<HeroData>>& PlayerPackageData::heroDatas() {
    return State().heroes;
}
const std::vector<std::shared_ptr<WeaponData>>& PlayerPackageData::weaponDatas() {
    return State().weapons;
}
const std::vector<std::shared_ptr<ItemData>>& PlayerPackageData::fragmentDatas() {
    return State().fragments;
}

// Returns the record whether or not the hero is owned; null means that the id is not a hero in the
// item table.
HeroData* PlayerPackageData::GetHeroData(int heroItemId) {
    return FindIn(heroDatas(), heroItemId);
}

WeaponData* PlayerPackageData::GetWeaponData(int weaponItemId) {
    return FindIn(weaponDatas(), weaponItemId);
}

// An unknown fragment and one the player has none of both give 0.
int PlayerPackageData::GetFragmentNumber(int fragmentItemId) {
    const ItemData* fragment = FindIn(fragmentDatas(), fragmentItemId);
    return fragment != nullptr ? fragment->number : 0;
}

ItemData* PlayerPackageData::GetItemData(int itemId) {
    return FindIn(itemDatas(), itemId);
}

// ---- events ----------------------------------------------------------------------------------------

ListenEvent<int, bool>& PlayerPackageData::unlockEvent() {
    // Builds the inventory first, so the forwarder is in the list before the caller can add a
    // listener. Hero and weapon listeners therefore run ahead of those added here.
    State();
    return TheEvents().unlock;
}
ListenEvent<int, bool>& PlayerPackageData::heroUnlockEvent() {
    State();
    return TheEvents().heroUnlock;
}
ListenEvent<int, bool>& PlayerPackageData::weaponUnlockEvent() {
    State();
    return TheEvents().weaponUnlock;
}
ListenEvent<int, int, int>& PlayerPackageData::upgradeEvent() {
    State();
    return TheEvents().upgrade;
}
ListenEvent<int, int, int>& PlayerPackageData::heroUpgradeEventEvent() {
    State();
    return TheEvents().heroUpgrade;
}
ListenEvent<int, int, int>& PlayerPackageData::weaponUpgradeEventEvent() {
    State();
    return TheEvents().weaponUpgrade;
}

// ---- requests --------------------------------------------------------------------------------------

void PlayerPackageData::UnlockHero(int heroItemId) {
    // Claims the item before sending. HandleResUnlockHero releases it, and so does any inventory
    // push.
    if (!BeginRequest(heroItemId, "UnlockHero")) {
        return;
    }
    NetworkClient::Send(std::make_shared<Msgs::ReqUnlockHero>(heroItemId));
}

// Leaves the stored level alone. The reply only fires events; the new level is set when an
// inventory push goes through Apply.
void PlayerPackageData::LevelUpHero(int heroItemId) {
    if (!BeginRequest(heroItemId, "LevelUpHero")) {
        return;
    }
    NetworkClient::Send(std::make_shared<Msgs::ReqUpgradeHero>(heroItemId, 1));
}

void PlayerPackageData::UnlockWeapon(int weaponItemId) {
    // Heroes and weapons share one set of waiting ids, which works because both take their ids
    // from the same item table.
    if (!BeginRequest(weaponItemId, "UnlockWeapon")) {
        return;
    }
    NetworkClient::Send(std::make_shared<Msgs::ReqUnlockWeapon>(weaponItemId));
}

void PlayerPackageData::LevelUpWeapon(int weaponItemId) {
    if (!BeginRequest(weaponItemId, "LevelUpWeapon")) {
        return;
    }
    NetworkClient::Send(std::make_shared<Msgs::ReqUpgradeWeapon>(weaponItemId));
}

// ---- local save ------------------------------------------------------------------------------------

void PlayerPackageData::LoadLocalData() {
    // Builds the inventory when called from outside. When State() itself is the caller, the slot
    // is already filled and this returns at once.
    State();
    // Without a running engine the save is skipped with an error, and the starter items below are
    // still applied.
    if (engine::Engine* running = engine::Engine::TryCurrent()) {
        const std::string saved = running->GetPlayerPrefs().GetString(kPrefsKey);
        if (!saved.empty()) {
            LoadSaveString(saved);
        }
    } else {
        Util::LogError("PlayerPackageData.LoadLocalData: no running engine");
    }
    // An unreadable starter table is logged and goes no further, so what the save has filled in
    // stays usable.
    try {
        for (const auto& [itemId, count] : PackageInitItemCsv::initItemIds()) {
            ItemData* entry = GetItemData(itemId);
            if (entry == nullptr) {
                continue;
            }
            entry->number = 1;
            if (auto* unit = dynamic_cast<UnitData*>(entry)) {
                unit->level(1);
            }
        }
    } catch (const std::exception& e) {
        Util::LogError(std::string("PlayerPackageData: 初始物品表无法读取: ") + e.what());
    }
}

// Writes the owned entries as id:value pairs, the level for a unit and the count for anything
// else. A hero 101 at level 3 and 40 of fragment 205 give "101:3,205:40". Entries with number 0
// are left out, so a unit's level is not saved until it is owned.
std::string PlayerPackageData::SaveString() {
    std::string text;
    for (const auto& entry : itemDatas()) {
        if (entry->number <= 0) {
            continue;
        }
        const auto* unit = dynamic_cast<const UnitData*>(entry.get());
        // The comma goes before every entry but the first, so the text never ends in one;
        // LoadSaveString would take that for an empty entry and log it.
        if (!text.empty()) {
            text += ',';
        }
        text += std::to_string(entry->itemId) + ':' +
                std::to_string(unit != nullptr ? unit->level() : entry->number);
    }
    return text;
}

// The whole inventory goes under one key, so each save replaces the one before it.
void PlayerPackageData::SaveLocalData() {
    const std::string text = SaveString();
    if (engine::Engine* running = engine::Engine::TryCurrent()) {
        running->GetPlayerPrefs().SetString(kPrefsKey, text);
    } else {
        Util::LogError("PlayerPackageData.SaveLocalData: no running engine");
    }
}

// ---- handlers --------------------------------------------------------------------------------------

void PlayerPackageData::BindHandlers() {
    MsgHandle::Bind("PlayerPackageData.HandleCmdPackageItems", &PlayerPackageData::HandleCmdPackageItems);
    MsgHandle::Bind("PlayerPackageData.HandleResUnlockHero", &PlayerPackageData::HandleResUnlockHero);
    MsgHandle::Bind("PlayerPackageData.HandleResUnlockWeapon", &PlayerPackageData::HandleResUnlockWeapon);
    MsgHandle::Bind("PlayerPackageData.HandleResUpgradeHero", &PlayerPackageData::HandleResUpgradeHero);
    MsgHandle::Bind("PlayerPackageData.HandleResUpgradeWeapon", &PlayerPackageData::HandleResUpgradeWeapon);
    MsgHandle::Bind("PlayerPackageData.HandleResBuyStoreCommodity",
                    &PlayerPackageData::HandleResBuyStoreCommodity);
}

void PlayerPackageData::HandleCmdPackageItems(const std::shared_ptr<Msg>& msg) {
    const auto cmd = HandlerMessage<Msgs::CmdPackageItems>(msg, "PlayerPackageData.HandleCmdPackageItems");
    // The server's push of the inventory answers every waiting request.
    InFlight().clear();
    // A push without items changes nothing: neither the counts nor the save is wiped by it.
    if (!cmd || !cmd->items || cmd->items->empty()) {
        return;
    }
    // A push is the complete inventory, so anything it does not name ends at 0. Only the number is
    // reset; a unit left out keeps its old level but no longer counts as owned.
    for (const auto& entry : itemDatas()) {
        entry->number = 0;
    }
    for (const auto& [itemId, value] : *cmd->items) {
        if (ItemData* entry = GetItemData(itemId)) {
            Apply(*entry, value);
        }
    }
    // Saved once, after all entries are applied, so the zeroed counts in between never reach the
    // save.
    SaveLocalData();
}

void PlayerPackageData::HandleResUnlockHero(const std::shared_ptr<Msg>& msg) {
    if (const auto res = HandlerMessage<Msgs::ResUnlockHero>(msg, "PlayerPackageData.HandleResUnlockHero")) {
        // Released before the event fires, so a listener can send the next request for this hero
        // right away.
        InFlight().erase(res->heroItemId);
        // The reply itself counts as success. The hero's number is not set here; ownership comes
        // with an inventory push.
        unlockEvent().Fire(res->heroItemId, true);
    }
}

void PlayerPackageData::HandleResUnlockWeapon(const std::shared_ptr<Msg>& msg) {
    if (const auto res =
            HandlerMessage<Msgs::ResUnlockWeapon>(msg, "PlayerPackageData.HandleResUnlockWeapon")) {
        // Same order as for heroes: release first, then tell the listeners.
        InFlight().erase(res->weaponItemId);
        unlockEvent().Fire(res->weaponItemId, true);
    }
}

void PlayerPackageData::HandleResUpgradeHero(const std::shared_ptr<Msg>& msg) {
    if (const auto res =
            HandlerMessage<Msgs::ResUpgradeHero>(msg, "PlayerPackageData.HandleResUpgradeHero")) {
        InFlight().erase(res->heroItemId);
        // Both levels come from the reply, not from the stored record, which may still hold the
        // old level at this point.
        upgradeEvent().Fire(res->heroItemId, res->oldLevel, res->currentLevel);
    }
}

void PlayerPackageData::HandleResUpgradeWeapon(const std::shared_ptr<Msg>& msg) {
    if (const auto res =
            HandlerMessage<Msgs::ResUpgradeWeapon>(msg, "PlayerPackageData.HandleResUpgradeWeapon")) {
        // Released first here too, so a listener can ask for the next level from within the event.
        InFlight().erase(res->weaponItemId);
        upgradeEvent().Fire(res->weaponItemId, res->oldLevel, res->currentLevel);
    }
}

void PlayerPackageData::HandleResBuyStoreCommodity(const std::shared_ptr<Msg>& msg) {
    const auto res =
        HandlerMessage<Msgs::ResBuyStoreCommodity>(msg, "PlayerPackageData.HandleResBuyStoreCommodity");
    if (!res) {
        return;
    }
    // An item the table does not know is dropped with a warning and nothing is saved for it.
    const auto category = CategoryOf(res->fetchItemID, "PlayerPackageData.HandleResBuyStoreCommodity");
    if (!category) {
        return;
    }
    if (*category == ItemCategory::英雄 || *category == ItemCategory::武器) {
        // Passes on the server's result, so listeners also hear of a purchase that failed. Bought
        // fragments fire no event.
        unlockEvent().Fire(res->fetchItemID, res->result);
    }
    SaveLocalData();
}

// The forwarders sit in the same lists as other listeners and are cleared with them. Dropping the
// inventory as well is what brings them back: the next State() builds again and adds them. With
// the inventory kept, the hero and weapon events would stay silent.
void PlayerPackageData::ResetForTests() {
    Slot().reset();
    InFlight().clear();
    Events& events = TheEvents();
    events.unlock.Clear();
    events.heroUnlock.Clear();
    events.weaponUnlock.Clear();
    events.upgrade.Clear();
    events.heroUpgrade.Clear();
    events.weaponUpgrade.Clear();
}
