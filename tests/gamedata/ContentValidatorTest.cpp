// Loads every design table of the packaged content through the game's own resource path and checks
// that the tables agree with each other: every item id resolves, every hero and weapon has its level
// file with playable values, every reward box has its prize file and pool, fragments are unique, and
// every store, task, box and activity reference points at something that exists; every hero and
// weapon has its template, and the localisation table holds every term that code builds from these
// ids at run time.

#include "TableFixture.h"
#include "engine/TestHost.h"
#include "foundation/Csv.h"
#include "foundation/Localization.h"
#include "foundation/Resource.h"
#include "gamedata/ADActivityCsv.h"
#include "gamedata/ADCsv.h"
#include "gamedata/ADItemCsv.h"
#include "gamedata/ActivityStoreCommodity.h"
#include "gamedata/ActivityStoreCsv.h"
#include "gamedata/Commodity.h"
#include "gamedata/CommonTaskCsv.h"
#include "gamedata/DailyTaskCsv.h"
#include "gamedata/DailyTaskIntegralMagicBoxCsv.h"
#include "gamedata/DiamondExchangeGameCurrencyCsv.h"
#include "gamedata/DoublePasswordCardActivityCsv.h"
#include "gamedata/FragmentCsv.h"
#include "gamedata/GiftBoxCsv.h"
#include "gamedata/GuideCsv.h"
#include "gamedata/HeroLevelCsv.h"
#include "gamedata/HeroType.h"
#include "gamedata/ItemCsv.h"
#include "gamedata/LadderCsv.h"
#include "gamedata/LevelGiftBoxActivityCsv.h"
#include "gamedata/MagicBoxPrizeCfg.h"
#include "gamedata/MagicBoxSequenceConfig.h"
#include "gamedata/PackageInitItemCsv.h"
#include "gamedata/PasswordCardCsv.h"
#include "gamedata/PickUpWeaponCsv.h"
#include "gamedata/PlayerEXPCsv.h"
#include "gamedata/RechargeStoreCommodity.h"
#include "gamedata/StoreCsv.h"
#include "gamedata/TableState.h"
#include "gamedata/TrainUseHeroCsv.h"
#include "gamedata/TrainUseWeaponCsv.h"
#include "gamedata/WeaponLevelCsv.h"
#include "gamedata/WeaponType.h"

#include <gmock/gmock.h>

#include <set>

namespace {

// The activity store's shelves: no client class loads them, the server sends them; the file is the
// designers' list that the activities refer to.
constexpr std::string_view kActivityStoreFile = "PlayerData/Store/ActivityStore.csv";

std::string Id(int id) {
    return std::to_string(id);
}

void ExpectItem(int id, std::string_view where) {
    EXPECT_NE(ItemCsv::GetItemData(id), nullptr) << where << ": item " << id << " is not in the item table";
}

void ExpectItemOf(int id, ItemCategory category, std::string_view where) {
    const ItemCsv::ItemData* item = ItemCsv::GetItemData(id);
    ASSERT_NE(item, nullptr) << where << ": item " << id << " is not in the item table";
    EXPECT_EQ(item->category, category)
        << where << ": item " << id << " should be a " << ItemCategoryName(category);
}

void ExpectItems(const std::vector<ItemCount>& items, std::string_view where) {
    EXPECT_FALSE(items.empty()) << where;
    for (const auto& [id, count] : items) {
        ExpectItem(id, where);
        EXPECT_GT(count, 0) << where << ": item " << id;
    }
}

void CheckItems() {
    std::set<int> ids;
    for (const ItemCsv::ItemData* item : ItemCsv::GetAllItemData()) {
        EXPECT_TRUE(ids.insert(item->id).second) << "item id " << item->id << " is listed twice";
        EXPECT_FALSE(item->name.empty()) << "item " << item->id << " has no name";
    }
    for (const ItemCategory category :
         {ItemCategory::游戏币, ItemCategory::钻石, ItemCategory::密码卡, ItemCategory::双倍密码卡}) {
        EXPECT_EQ(ItemCsv::GetItemIdsByCategory(category).size(), 1u) << ItemCategoryName(category);
    }
    // Every hero and weapon item is one of the kinds, and every kind has its item.
    for (const int id : ItemCsv::GetItemIdsByCategory(ItemCategory::英雄)) {
        EXPECT_TRUE(HeroTypeFromName(ItemCsv::GetItemData(id)->name).has_value()) << "hero item " << id;
    }
    for (const int id : ItemCsv::GetItemIdsByCategory(ItemCategory::武器)) {
        EXPECT_TRUE(WeaponTypeFromName(ItemCsv::GetItemData(id)->name).has_value()) << "weapon item " << id;
    }
    EXPECT_EQ(ItemCsv::GetItemIdsByCategory(ItemCategory::英雄).size(), kHeroTypes.size());
    EXPECT_EQ(ItemCsv::GetItemIdsByCategory(ItemCategory::武器).size(), kWeaponTypes.size());
}

void CheckFragments() {
    std::set<int> owned;
    for (const ItemCategory category : {ItemCategory::英雄, ItemCategory::武器}) {
        for (const int id : ItemCsv::GetItemIdsByCategory(category)) {
            const int fragment = FragmentCsv::GetFragmentId(id);
            ExpectItemOf(fragment, ItemCategory::碎片, "fragment of " + Id(id));
            if (const auto* item = ItemCsv::GetItemData(fragment)) {
                EXPECT_EQ(item->quality, ItemCsv::GetItemData(id)->quality) << "fragment " << fragment;
            }
            EXPECT_EQ(FragmentCsv::GetItemId(fragment), id);
            EXPECT_TRUE(owned.insert(fragment).second) << "fragment " << fragment << " has two owners";
        }
    }
    for (const int id : ItemCsv::GetItemIdsByCategory(ItemCategory::碎片)) {
        EXPECT_TRUE(owned.contains(id)) << "fragment item " << id << " belongs to no hero or weapon";
    }
}

// Levels 0 to n - 1 without gaps, positive costs below the top, the expected property columns, values in
// the range, and the first property (health, damage) never falling as the level rises.
void CheckLevels(const UnitLevelCsv& table, const std::vector<std::string>& names,
                 const std::vector<std::pair<double, double>>& ranges) {
    SCOPED_TRACE(table.fileName());
    ASSERT_GE(table.levelCount(), 2);
    EXPECT_EQ(table.valueNames(), names);
    for (int level = 0; level < table.levelCount(); ++level) {
        const UnitLevelCsvData* row = table.GetLevelData(level);
        ASSERT_NE(row, nullptr) << "level " << level;
        ASSERT_EQ(row->values.size(), names.size());
        if (level + 1 < table.levelCount()) {
            EXPECT_GT(row->所需游戏币, 0) << "level " << level;
            EXPECT_GT(row->所需碎片, 0) << "level " << level;
        }
        for (std::size_t i = 0; i < names.size(); ++i) {
            const double value = row->values[i].AsDouble();
            EXPECT_GE(value, ranges[i].first) << names[i] << " at level " << level;
            EXPECT_LE(value, ranges[i].second) << names[i] << " at level " << level;
        }
        if (level > 0) {
            EXPECT_GE(row->values[0], table.GetLevelData(level - 1)->values[0])
                << names[0] << " at level " << level;
        }
    }
    EXPECT_TRUE(table.IsMaxLevel(table.levelCount() - 1));
}

// The smallest and largest value of one property over the level-1 rows of some tables.
template <typename Table>
std::pair<double, double> Spread(const std::vector<std::shared_ptr<const Table>>& tables,
                                 std::string_view name) {
    double low = 1e9;
    double high = -1e9;
    for (const auto& table : tables) {
        const auto& names = table->valueNames();
        const auto at = std::find(names.begin(), names.end(), name);
        const double value =
            table->GetLevelData(1)->values[static_cast<std::size_t>(at - names.begin())].AsDouble();
        low = std::min(low, value);
        high = std::max(high, value);
    }
    return {low, high};
}

void CheckHeroesAndWeapons() {
    std::vector<std::shared_ptr<const HeroLevelCsv>> heroes;
    for (const HeroType type : kHeroTypes) {
        const std::string name(HeroTypeName(type));
        const ItemCsv::ItemData* item = ItemCsv::GetItemData(name);
        ASSERT_NE(item, nullptr) << "hero " << name << " has no item";
        EXPECT_EQ(item->category, ItemCategory::英雄);
        heroes.push_back(HeroLevelCsv::GetHeroLevelCfgByName(name));
        CheckLevels(*heroes.back(), {"最大生命", "移动速度", "受创体积"}, {{50, 1000}, {3, 8}, {0.3, 1}});
        EXPECT_EQ(HeroLevelCsv::GetHeroLevelCfg(item->id)->levelCount(), heroes.back()->levelCount());
    }
    std::vector<std::shared_ptr<const WeaponLevelCsv>> weapons;
    for (const WeaponType type : kWeaponTypes) {
        const std::string name(WeaponTypeName(type));
        const ItemCsv::ItemData* item = ItemCsv::GetItemData(name);
        ASSERT_NE(item, nullptr) << "weapon " << name << " has no item";
        EXPECT_EQ(item->category, ItemCategory::武器);
        weapons.push_back(WeaponLevelCsv::GetWeaponLevelCfgByName(name));
        std::vector<std::string> names{"伤害", "射击CD", "弹匣数量", "换弹匣CD", "自瞄距离"};
        std::vector<std::pair<double, double>> ranges{{1, 200}, {0.05, 3}, {1, 100}, {0.5, 5}, {3, 20}};
        if (type == WeaponType::SniperGun) {
            names.emplace_back("瞄准半径");
            ranges.emplace_back(0.1, 5);
        }
        CheckLevels(*weapons.back(), names, ranges);
        for (int level = 0; level < weapons.back()->levelCount(); ++level) {
            const Fix64 magazine = weapons.back()->GetLevelData(level)->values[2];
            EXPECT_EQ(magazine, Fix64(magazine.AsInt())) << name << ": a magazine holds whole rounds";
        }
    }
    // In proportion: no weapon kills the frailest hero with one hit, and the slowest hero is not
    // left far behind the fastest.
    const auto [lowestHealth, highestHealth] = Spread(heroes, "最大生命");
    const auto [lowestDamage, highestDamage] = Spread(weapons, "伤害");
    EXPECT_LT(highestDamage, lowestHealth);
    EXPECT_GT(highestHealth / lowestDamage, 2.0);
    const auto [slowest, fastest] = Spread(heroes, "移动速度");
    EXPECT_LT(fastest / slowest, 1.5);
}

void CheckPlayerTables() {
    const int topLevel = [] {
        int level = 1;
        while (!PlayerEXPCsv::IsGreaterMaxLevel(level)) {
            EXPECT_GT(PlayerEXPCsv::GetLevelUpEXP(level), 0) << "experience level " << level;
            EXPECT_LT(PlayerEXPCsv::GetLevelUpEXP(level), PlayerEXPCsv::GetLevelUpEXP(level + 1));
            ++level;
        }
        return level;
    }();
    EXPECT_GE(topLevel, 10);
    EXPECT_EQ(PlayerEXPCsv::GetLevelUpEXP(topLevel), 2147483647) << "the top level cannot be left";

    const int tiers = LadderCsv::GetMaxLevel();
    ASSERT_GE(tiers, 2);
    EXPECT_EQ(LadderCsv::GetLevelUpIntegral(1), 0);
    for (int tier = 1; tier <= tiers; ++tier) {
        EXPECT_FALSE(LadderCsv::GetName(tier).empty()) << "tier " << tier;
        if (tier > 1) {
            EXPECT_GT(LadderCsv::GetLevelUpIntegral(tier), LadderCsv::GetLevelUpIntegral(tier - 1));
        }
    }

    EXPECT_GT(PasswordCardCsv::GetMaxPasswordCardNubmer(1), 0);
    for (int level = 2; level <= topLevel; ++level) {
        EXPECT_GE(PasswordCardCsv::GetMaxPasswordCardNubmer(level),
                  PasswordCardCsv::GetMaxPasswordCardNubmer(level - 1));
    }
    EXPECT_GT(GuideCsv::combatFinishRewardEXP(), 0);
    EXPECT_GT(GuideCsv::combatFinishRewardPasswordCard(), 0);
}

void CheckGrants() {
    ExpectItems(PackageInitItemCsv::initItemIds(), "initial package");
    bool ownsHero = false;
    bool ownsWeapon = false;
    for (const auto& [id, count] : PackageInitItemCsv::initItemIds()) {
        if (const auto* item = ItemCsv::GetItemData(id)) {
            ownsHero = ownsHero || item->category == ItemCategory::英雄;
            ownsWeapon = ownsWeapon || item->category == ItemCategory::武器;
        }
    }
    EXPECT_TRUE(ownsHero && ownsWeapon) << "a new player needs a hero and a weapon";

    for (const auto& box : GiftBoxCsv::csv().lines()) {
        ExpectItemOf(box.礼包id, ItemCategory::礼包, "gift box");
        ExpectItems(box.包含物品列表, "gift box " + Id(box.礼包id));
    }
    for (const int id : ItemCsv::GetItemIdsByCategory(ItemCategory::礼包)) {
        EXPECT_NE(GiftBoxCsv::GetContainItemInfos(id), nullptr) << "gift box " << id << " has no contents";
    }
}

void CheckStores(std::set<int>& uniqueIndexes) {
    for (const auto& [id, name] : kStoreIDNames) {
        EXPECT_NE(StoreCsv::GetStoreCfg(id), nullptr) << "store " << name << " has no row";
        if (id != StoreID::活动商店) {
            const platform::DateTime now(2021, 3, 14, 15, 9, 26);
            EXPECT_NO_THROW(StoreCsv::GetNextRefreshDate(id, now)) << name;
        }
    }
    EXPECT_LE(ActivityStoreCsv::商店开启间隔最小时长(), ActivityStoreCsv::商店开启间隔最大时长());
    EXPECT_GT(ActivityStoreCsv::商店开启持续时间(), 0);
    const platform::DateTime now(2021, 3, 14, 15);
    const platform::DateTime open = ActivityStoreCsv::GetOpenDate(platform::DateTime(2021, 1, 1), now);
    EXPECT_GT(open + platform::TimeSpan::FromHours(ActivityStoreCsv::商店开启持续时间()), now);

    const Csv<Commodity> game(Commodity::kFileName);
    EXPECT_GT(game.Count(), 0);
    for (const Commodity& shelf : game.lines()) {
        ExpectItem(shelf.itemId(), "game store");
        EXPECT_GT(shelf.itemNumber(), 0);
        EXPECT_GE(shelf.price(), 0);
        EXPECT_EQ(shelf.price() == 0, shelf.currency() == CurrencyEnum::观看广告)
            << "item " << shelf.itemId();
        EXPECT_NE(shelf.currency(), CurrencyEnum::金钱) << "real money is the recharge store's business";
    }
    const Csv<RechargeStoreCommodity> recharge(RechargeStoreCommodity::kFileName);
    EXPECT_GT(recharge.Count(), 0);
    std::set<std::string> products;
    for (const RechargeStoreCommodity& shelf : recharge.lines()) {
        ExpectItem(shelf.itemId(), "recharge store");
        EXPECT_GT(shelf.price(), 0);
        EXPECT_TRUE(products.insert(shelf.productId()).second) << "product " << shelf.productId() << " twice";
    }
    const Csv<ActivityStoreCommodity> activity(kActivityStoreFile);
    EXPECT_GT(activity.Count(), 0);
    for (const ActivityStoreCommodity& shelf : activity.lines()) {
        ExpectItem(shelf.itemId(), "activity store");
        EXPECT_GT(shelf.可购买次数(), 0);
        EXPECT_TRUE(uniqueIndexes.insert(shelf.唯一索引()).second)
            << "唯一索引 " << shelf.唯一索引() << " twice";
        EXPECT_EQ(shelf.currency() == CurrencyEnum::金钱, !shelf.productId().empty()) << shelf.唯一索引();
    }

    const int largest = DiamondExchangeGameCurrencyCsv::ExchangeGameCurrencyNeedDiamondNumber(1);
    EXPECT_EQ(largest, 1);
    int previous = 0;
    for (int lack = 100; DiamondExchangeGameCurrencyCsv::ExchangeGameCurrencyNeedDiamondNumber(lack) != 0;
         lack += 100) {
        const int diamonds = DiamondExchangeGameCurrencyCsv::ExchangeGameCurrencyNeedDiamondNumber(lack);
        EXPECT_GE(diamonds, previous) << "lacking more never costs less: " << lack;
        previous = diamonds;
    }
    EXPECT_GT(previous, 0);
}

void CheckDailyTasks() {
    EXPECT_GT(DailyTaskCsv::功能开放等级(), 0);
    EXPECT_GT(DailyTaskCsv::初始开放任务个数(), 0);
    EXPECT_LE(DailyTaskCsv::初始开放任务个数(), DailyTaskCsv::总任务个数());
    EXPECT_GT(DailyTaskCsv::任务刷新cd(), 0);
    EXPECT_GT(DailyTaskIntegralMagicBoxCsv::config().Count(), 0);
    for (const auto& box : DailyTaskIntegralMagicBoxCsv::config().lines()) {
        ExpectItemOf(box.宝箱id, ItemCategory::宝箱, "task-point box");
        EXPECT_GT(box.打开需要消耗积分, 0);
    }
    std::set<int> taskIds;
    const auto checkTask = [&taskIds](const DailyTaskItemData& task, std::string_view pool) {
        EXPECT_TRUE(taskIds.insert(task.任务id).second) << pool << ": task " << task.任务id << " twice";
        EXPECT_FALSE(task.任务名称.empty()) << pool << " " << task.任务id;
        EXPECT_GT(task.生成权重, 0) << pool << " " << task.任务id;
        EXPECT_GT(task.奖励积分, 0) << pool << " " << task.任务id;
        for (const auto& [id, count] : task.奖励物品) {
            ExpectItem(id, std::string(pool) + " reward");
            EXPECT_GT(count, 0);
        }
        EXPECT_EQ(task.奖励碎片的颜色 == ItemQuality::无, task.奖励碎片的数量 == 0)
            << pool << " " << task.任务id;
    };
    EXPECT_GT(CommonTaskCsv::config().Count(), 0);
    for (const auto& task : CommonTaskCsv::config().lines()) {
        checkTask(task, "common task");
        EXPECT_GT(task.总进度, 0);
    }
    EXPECT_GT(PickUpWeaponCsv::config().Count(), 0);
    for (const auto& task : PickUpWeaponCsv::config().lines()) {
        checkTask(task, "pick-up task");
        ExpectItemOf(task.需要拾取的武器id, ItemCategory::武器, "pick-up task");
        EXPECT_GT(task.需要拾取的次数, 0);
    }
    EXPECT_GT(TrainUseHeroCsv::config().Count(), 0);
    for (const auto& task : TrainUseHeroCsv::config().lines()) {
        checkTask(task, "hero task");
        ExpectItemOf(task.需要拥有的英雄id, ItemCategory::英雄, "hero task");
        EXPECT_GT(task.需要击杀敌人的数量, 0);
    }
    EXPECT_GT(TrainUseWeaponCsv::config().Count(), 0);
    for (const auto& task : TrainUseWeaponCsv::config().lines()) {
        checkTask(task, "weapon task");
        ExpectItemOf(task.需要拥有的武器id, ItemCategory::武器, "weapon task");
        EXPECT_GT(task.需要击杀敌人的数量, 0);
    }
}

// Robots of a full offline team match (ten players, all robots) each take a name of their own.
constexpr int kMostRobots = 10;

void ExpectTerm(const std::string& key, std::string_view what) {
    EXPECT_TRUE(Localization::HasTranslation(key)) << what << ": no text for the term \"" << key << "\"";
    EXPECT_FALSE(Localization::GetTranslation(key).empty())
        << what << ": the term \"" << key << "\" is empty";
}

void ExpectTemplate(const std::string& path) {
    const auto bytes = Resource::LoadAsBinary(path);
    EXPECT_TRUE(bytes && !bytes->empty()) << "no template " << path;
}

// The term families that code builds from content ids: "Item/{id}", "DailyTask/{id}_名字" and
// "_条件", "Hero/{type}" with "介绍", "特殊" and each value name of its level table, "Weapon/{type}"
// with "介绍" and each value name, and the robot names "RobotName/1", "RobotName/2", ...
void CheckTerms() {
    for (const ItemCsv::ItemData* item : ItemCsv::GetAllItemData()) {
        ExpectTerm("Item/" + Id(item->id), "item " + Id(item->id));
    }
    std::vector<int> taskIds;
    for (const auto& task : CommonTaskCsv::config().lines()) {
        taskIds.push_back(task.任务id);
    }
    for (const auto& task : PickUpWeaponCsv::config().lines()) {
        taskIds.push_back(task.任务id);
    }
    for (const auto& task : TrainUseHeroCsv::config().lines()) {
        taskIds.push_back(task.任务id);
    }
    for (const auto& task : TrainUseWeaponCsv::config().lines()) {
        taskIds.push_back(task.任务id);
    }
    for (const int id : taskIds) {
        ExpectTerm("DailyTask/" + Id(id) + "_名字", "daily task " + Id(id));
        ExpectTerm("DailyTask/" + Id(id) + "_条件", "daily task " + Id(id));
    }
    for (const HeroType type : kHeroTypes) {
        const std::string name(HeroTypeName(type));
        ExpectTemplate("Heros/" + name + ".xml");
        for (const char* suffix : {"", "介绍", "特殊"}) {
            ExpectTerm("Hero/" + name + suffix, "hero " + name);
        }
        for (const std::string& value : HeroLevelCsv::GetHeroLevelCfgByName(name)->valueNames()) {
            ExpectTerm("Hero/" + name + value, "hero " + name);
        }
    }
    for (const WeaponType type : kWeaponTypes) {
        const std::string name(WeaponTypeName(type));
        ExpectTemplate("Weapons/" + name + ".xml");
        for (const char* suffix : {"", "介绍"}) {
            ExpectTerm("Weapon/" + name + suffix, "weapon " + name);
        }
        for (const std::string& value : WeaponLevelCsv::GetWeaponLevelCfgByName(name)->valueNames()) {
            ExpectTerm("Weapon/" + name + value, "weapon " + name);
        }
    }
    for (int i = 1; i <= kMostRobots; ++i) {
        ExpectTerm("RobotName/" + Id(i), "robot name " + Id(i));
    }
}

// Kinds of fragments of one quality that the pool offers at a tier.
int PoolKinds(const MagicBoxPrizeCfg::Line& row, int tier, ItemQuality quality) {
    return static_cast<int>(row.GetItemIdsByCategoryAndQuality(tier, ItemCategory::碎片, quality).size());
}

void CheckRewardBoxes() {
    const std::vector<std::string>& sequence = MagicBoxSequenceConfig::sequence();
    const auto marker = std::find(sequence.begin(), sequence.end(), MagicBoxSequenceConfig::kCycleMarker);
    ASSERT_NE(marker, sequence.end()) << "the sequence has no cycle";
    EXPECT_LT(marker + 1, sequence.end()) << "no box follows the cycle marker";
    for (int index = 1; index < static_cast<int>(sequence.size()); ++index) {
        if (sequence[static_cast<std::size_t>(index)] != MagicBoxSequenceConfig::kCycleMarker) {
            ExpectItemOf(MagicBoxSequenceConfig::GetMaigcBoxIdByIndex(index), ItemCategory::宝箱,
                         "box sequence");
        }
    }
    // A walk of a few cycles never leaves the sequence.
    std::optional<int> index;
    for (int step = 0; step < 3 * static_cast<int>(sequence.size()); ++step) {
        index = MagicBoxSequenceConfig::NextMagicBoxIndex(index);
        ASSERT_GT(*index, 0);
        ASSERT_LT(*index, static_cast<int>(sequence.size()));
    }

    const int windowSize = MagicBoxSequenceConfig::windowSize();
    EXPECT_GT(windowSize, 0);
    EXPECT_EQ(MagicBoxSequenceConfig::GetSlotSize(2147483647), windowSize) << "slots are numbered 1 to n";
    EXPECT_GT(MagicBoxSequenceConfig::GetSlotSize(1), 0);
    for (const auto& slot : MagicBoxSequenceConfig::magicBoxSlotCsv().lines()) {
        if (slot.初始宝箱id) {
            ExpectItemOf(*slot.初始宝箱id, ItemCategory::宝箱, "slot " + Id(slot.槽号));
        }
    }

    const int tiers = LadderCsv::GetMaxLevel();
    const auto& prizes = MagicBoxPrizeCfg::cfgDict();
    const std::vector<int> boxes = ItemCsv::GetItemIdsByCategory(ItemCategory::宝箱);
    EXPECT_GE(boxes.size(), 2u);
    for (const int box : boxes) {
        SCOPED_TRACE("box " + Id(box));
        const auto* unlock = MagicBoxSequenceConfig::magicBoxCsv()[box];
        ASSERT_NE(unlock, nullptr) << "no unlock row";
        EXPECT_GT(unlock->解锁秒数, 0);
        EXPECT_GT(unlock->开打宝箱消耗密码卡数量, 0);
        EXPECT_GT(unlock->直接解锁消耗钻石数量, 0);
        EXPECT_LE(unlock->直接解锁消耗钻石数量, unlock->解锁秒数);

        ASSERT_TRUE(prizes.contains(box)) << "no prize file";
        const auto& byTier = prizes.at(box);
        for (int tier = 1; tier <= tiers; ++tier) {
            ASSERT_TRUE(byTier.contains(tier)) << "no prize row for tier " << tier;
            const MagicBoxPrizeCfg::Line& row = *byTier.at(tier);
            ASSERT_NE(row.掉落池, nullptr) << "no pool for tier " << tier;
            EXPECT_GT(row.掉落池->cfg().Count(), 0) << "empty pool";
            ExpectItemOf(row.金币Id, ItemCategory::游戏币, "prize currency");
            ExpectItemOf(row.钻石Id, ItemCategory::钻石, "prize diamonds");
            EXPECT_LE(row.金币[0], row.金币[1]);
            EXPECT_LE(row.钻石[0], row.钻石[1]);
            for (const auto& [id, count] : row.必出的物品) {
                ExpectItem(id, "sure prize");
                EXPECT_GT(count, 0);
            }
            EXPECT_GE(row.总碎片, row.蓝色碎片种类 + row.保底绿色碎片数量 + row.额外绿色碎片数量 +
                                      row.保底紫色碎片数量 + row.额外紫色碎片数量);
            EXPECT_GE(PoolKinds(row, tier, ItemQuality::蓝色), row.蓝色碎片种类) << "tier " << tier;
            EXPECT_GE(PoolKinds(row, tier, ItemQuality::绿色), row.保底绿色碎片种类 + row.额外绿色碎片种类)
                << "tier " << tier;
            EXPECT_GE(PoolKinds(row, tier, ItemQuality::紫色), row.保底紫色碎片种类 + row.额外紫色碎片种类)
                << "tier " << tier;
            for (const auto& line : row.掉落池->cfg().lines()) {
                ExpectItemOf(line.itemId, ItemCategory::碎片, "pool");
                EXPECT_LE(line.段位范围[0], line.段位范围[1]);
            }
        }
        EXPECT_NE(MagicBoxPrizeCfg::GetMagicBoxCfgById(box), nullptr);
    }
}

void CheckAdsAndActivities(const std::set<int>& uniqueIndexes) {
    EXPECT_GT(ADCsv::每日限制次数(), 0);
    EXPECT_GT(ADCsv::每次奖励游戏币(), 0);
    EXPECT_GT(ADCsv::每日战斗首胜观看广告奖励(), 0);
    for (const int id : ItemCsv::GetItemIdsByCategory(ItemCategory::广告)) {
        const auto* items = ADItemCsv::GetItems(id);
        ASSERT_NE(items, nullptr) << "ad item " << id;
        ExpectItems(*items, "ad item " + Id(id));
    }
    for (const auto& row : ADItemCsv::csv().lines()) {
        ExpectItemOf(row.广告物品Id, ItemCategory::广告, "ad item table");
    }

    EXPECT_TRUE(uniqueIndexes.contains(ADActivityCsv::对应活动商店的商品唯一索引()));
    EXPECT_GT(ADActivityCsv::活动持续秒数(), 0);
    for (const auto& layer : ADActivityCsv::layers()) {
        EXPECT_TRUE(ADActivityCsv::开启频率().contains(layer.layer)) << "band of tier " << layer.layer;
        EXPECT_LE(layer.minLevel, layer.maxLevel);
    }
    EXPECT_NO_THROW(ADActivityCsv::GetOpenFrequencyLayer(ADActivityCsv::开放等级()));
    EXPECT_NO_THROW(ADActivityCsv::GetOpenFrequencyLayer(2147483647));

    EXPECT_TRUE(uniqueIndexes.contains(DoublePasswordCardActivityCsv::对应活动商店的商品唯一索引()));
    EXPECT_GT(DoublePasswordCardActivityCsv::活动持续秒数(), 0);
    EXPECT_FALSE(DoublePasswordCardActivityCsv::活动触发倒计时().empty());
    for (const auto& [low, high] : DoublePasswordCardActivityCsv::活动触发倒计时()) {
        EXPECT_LE(low, high);
    }

    EXPECT_FALSE(LevelGiftBoxActivityCsv::开放等级集合().empty());
    for (const auto& [level, entry] : LevelGiftBoxActivityCsv::对应活动商店的商品唯一索引()) {
        EXPECT_TRUE(uniqueIndexes.contains(entry)) << "level gift of level " << level;
        EXPECT_FALSE(PlayerEXPCsv::IsGreaterMaxLevel(level)) << "level " << level << " is never reached";
    }
}

} // namespace

TEST(ContentValidatorTest, EveryTableLoadsAndEveryReferenceResolves) {
    engine::TestHost host;
    TableStateBase::ResetAll();
    const LogRecorder log;

    CheckItems();
    CheckFragments();
    CheckHeroesAndWeapons();
    CheckPlayerTables();
    CheckGrants();
    std::set<int> uniqueIndexes;
    CheckStores(uniqueIndexes);
    CheckDailyTasks();
    CheckRewardBoxes();
    CheckAdsAndActivities(uniqueIndexes);
    CheckTerms();

    for (const auto& entry : log.entries()) {
        ADD_FAILURE() << "logged while the tables loaded: " << entry.text;
    }
    TableStateBase::ResetAll();
}
