// The typed design tables from untrusted bytes: the first byte picks the table file, the rest is its
// text. Loading a broken table fails with an exception that its class keeps (or a log line and a safe
// answer), never with a crash or undefined behaviour; the other tables are the packaged ones.

#include "FuzzContent.h"
#include "gamedata/ADActivityCsv.h"
#include "gamedata/ADCsv.h"
#include "gamedata/ADItemCsv.h"
#include "gamedata/CommonTaskCsv.h"
#include "gamedata/DailyTaskCsv.h"
#include "gamedata/DailyTaskIntegralMagicBoxCsv.h"
#include "gamedata/DiamondExchangeGameCurrencyCsv.h"
#include "gamedata/DoublePasswordCardActivityCsv.h"
#include "gamedata/FragmentCsv.h"
#include "gamedata/GiftBoxCsv.h"
#include "gamedata/GuideCsv.h"
#include "gamedata/HeroLevelCsv.h"
#include "gamedata/ItemCsv.h"
#include "gamedata/LadderCsv.h"
#include "gamedata/LevelGiftBoxActivityCsv.h"
#include "gamedata/MagicBoxPrizeCfg.h"
#include "gamedata/MagicBoxSequenceConfig.h"
#include "gamedata/PackageInitItemCsv.h"
#include "gamedata/PasswordCardCsv.h"
#include "gamedata/PickUpWeaponCsv.h"
#include "gamedata/PlayerEXPCsv.h"
#include "gamedata/StoreCsv.h"
#include "gamedata/TableState.h"
#include "gamedata/TrainUseHeroCsv.h"
#include "gamedata/TrainUseWeaponCsv.h"
#include "gamedata/WeaponLevelCsv.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string>

namespace {

// One fuzzable table: the content path that the input's bytes take over, and the lookups that make
// its class load and read that file.
struct Table {
    std::string file;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*use)();
};

// The first input byte selects by position, so inserting, removing or reordering entries changes
// which table a saved input exercises. The size must match the number of entries: a larger one
// would leave trailing elements with a null use pointer, which the entry point would call.
const std::array<Table, 24> kTables{{
    {std::string(ItemCsv::kFileName),
     [] {
         // Each name comes from the loaded rows themselves, so the lookup by name is tried with
         // whatever text the fuzzed table holds.
         for (const ItemCsv::ItemData* item : ItemCsv::GetAllItemData()) {
             (void)ItemCsv::GetItemData(item->name);
         }
         (void)ItemCsv::GetItemIdsByCategory(ItemCategory::碎片);
     }},
    {HeroLevelCsv::FileNameOf("KillerX"),
     [] {
         // The name must be the one given to FileNameOf above; another hero's table would come
         // from the packaged files and leave the fuzz bytes unread.
         const auto cfg = HeroLevelCsv::GetHeroLevelCfgByName("KillerX");
         // Runs from below zero up to levelCount() itself, to probe both ends of the range: with a
         // count of 3 it asks for -1, 0, 1, 2 and 3. A null cfg means no passes at all.
         for (int level = -1; cfg && level <= cfg->levelCount(); ++level) {
             (void)cfg->GetLevelData(level);
             (void)cfg->IsMaxLevel(level);
         }
     }},
    {WeaponLevelCsv::FileNameOf("SniperGun"),
     [] {
         // As with the hero table, this name has to agree with the FileNameOf entry, or the
         // replaced file is never read.
         const auto cfg = WeaponLevelCsv::GetWeaponLevelCfgByName("SniperGun");
         for (int level = -1; cfg && level <= cfg->levelCount(); ++level) {
             (void)cfg->GetLevelData(level);
         }
     }},
    {std::string(LadderCsv::kFileName),
     [] {
         // Goes one past the highest level, so a maximum of 5 gives -1 to 6. The maximum comes
         // from the fuzzed table, so the limit of 1000 keeps a huge value from turning one input
         // into a very long loop; the last level tried is then 999.
         for (int level = -1; level <= LadderCsv::GetMaxLevel() + 1 && level < 1000; ++level) {
             (void)LadderCsv::GetLevelUpIntegral(level);
             (void)LadderCsv::GetName(level);
         }
     }},
    {std::string(PlayerEXPCsv::kFileName),
     [] {
         (void)PlayerEXPCsv::GetLevelUpEXP(1);
         (void)PlayerEXPCsv::IsGreaterMaxLevel(2147483647);
     }},
    {std::string(FragmentCsv::kFileName),
     [] {
         (void)FragmentCsv::GetFragmentId(1001);
     }},
    {std::string(PackageInitItemCsv::kFileName),
     [] {
         (void)PackageInitItemCsv::initItemIds();
     }},
    {std::string(PasswordCardCsv::kFileName),
     [] {
         (void)PasswordCardCsv::GetMaxPasswordCardNubmer(5);
     }},
    {std::string(DiamondExchangeGameCurrencyCsv::kFileName),
     [] {
         (void)DiamondExchangeGameCurrencyCsv::ExchangeGameCurrencyNeedDiamondNumber(1000);
     }},
    {std::string(GiftBoxCsv::kFileName),
     [] {
         (void)GiftBoxCsv::GetContainItemInfos(6001);
     }},
    {std::string(GuideCsv::kFileName),
     [] {
         (void)GuideCsv::combatFinishRewardEXP();
     }},
    {std::string(ADCsv::kFileName),
     [] {
         (void)ADCsv::每日限制次数();
     }},
    {std::string(ADItemCsv::kFileName),
     [] {
         (void)ADItemCsv::GetItems(7001);
     }},
    {std::string(ADActivityCsv::kFileName),
     [] {
         (void)ADActivityCsv::GetOpenFrequencyLayer(10);
     }},
    {std::string(DoublePasswordCardActivityCsv::kFileName),
     [] {
         (void)DoublePasswordCardActivityCsv::活动触发倒计时();
     }},
    {std::string(LevelGiftBoxActivityCsv::kFileName),
     [] {
         (void)LevelGiftBoxActivityCsv::对应活动商店的商品唯一索引();
     }},
    {std::string(DailyTaskCsv::kFileName),
     [] {
         (void)DailyTaskCsv::总任务个数();
     }},
    {std::string(DailyTaskIntegralMagicBoxCsv::kFileName),
     [] {
         // The same pointer is passed to both calls without being reset in between; the first call
         // gives no index, the second gives 3.
         const DailyTaskIntegralMagicBoxCsv::DailyTaskIntegralMagicBoxData* box = nullptr;
         (void)DailyTaskIntegralMagicBoxCsv::NextMagicBox(std::nullopt, box);
         (void)DailyTaskIntegralMagicBoxCsv::NextMagicBox(3, box);
     }},
    {std::string(CommonTaskCsv::kFileName),
     [] {
         (void)CommonTaskCsv::config().Count();
     }},
    {std::string(PickUpWeaponCsv::kFileName),
     [] {
         (void)PickUpWeaponCsv::config().Count();
     }},
    {std::string(TrainUseHeroCsv::kFileName),
     [] {
         (void)TrainUseHeroCsv::config().Count();
     }},
    {std::string(TrainUseWeaponCsv::kFileName),
     [] {
         (void)TrainUseWeaponCsv::config().Count();
     }},
    {std::string(StoreCsv::kFileName),
     [] {
         (void)StoreCsv::GetMaxBuyCount(StoreID::日常商店);
     }},
    {MagicBoxPrizeCfg::PathOf(5001),
     [] {
         (void)MagicBoxPrizeCfg::GetMagicBoxCfgById(5001);
         (void)MagicBoxSequenceConfig::GetSlotSize(5);
     }},
}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // With no first byte there is no table to pick, and size - 1 below would wrap around.
    if (size == 0) {
        return 0;
    }
    // The remainder keeps any byte in range: with 24 tables, byte 25 gives index 1, the hero
    // levels, and byte 255 gives index 15.
    const Table& table = kTables[data[0] % kTables.size()];
    // A one-byte input makes the chosen table an empty file, not the packaged one, since only an
    // empty path cancels the replacement. The path replaced by the previous input reads as
    // packaged again, because the loader holds a single path.
    fuzz::Replace(table.file, std::span(data + 1, size - 1));
    // Inputs share one process, and the table classes keep their loaded state or failure between
    // them. The reset therefore has to come before use(), or the lookups could answer from an
    // earlier input.
    TableStateBase::ResetAll();
    try {
        // An exception ends this table's remaining lookups for the input. Only types derived from
        // std::exception are absorbed; anything else leaves the function and is reported by the
        // fuzzer as a failure.
        table.use();
    } catch (const std::exception&) {
        // A broken table is refused; its class keeps the failure.
    }
    return 0;
}
