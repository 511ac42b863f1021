// The inventory: pushes and replies, the save string in both directions, levels against the level
// tables, and the save surviving a restart of the engine.

#include "services/PlayerPackageData.h"

#include "../gamedata/TableFixture.h"
#include "engine/TestHost.h"
#include "gamedata/TableState.h"
#include "net/messages/Msg.h"
#include "net/messages/MsgHandle.h"
#include "net/messages/PlayerStateMsgs.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Items = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Tests the static inventory without a server: messages are fired straight at the handlers, and
// the results are read from the item entries, the event listeners, the log and the save string in
// the preferences. The inventory is built on first access from the tables and the saved string, so
// the constructor lays the table files first, and Rebuild resets the inventory to force a new
// load. Row n of a table made by LevelTable costs 100 * (n + 1) currency and 10 + n fragments, so
// row 2 costs 300 and 12; the expected costs below come from this.
std::string LevelTable(int rows) {
    std::string text = "\"等级\",\"升级所需游戏币\",\"升级所需碎片\",\"最大生命\"\n";
    for (int level = 0; level < rows; ++level) {
        text += std::to_string(level) + "," + std::to_string(100 * (level + 1)) + "," +
                std::to_string(10 + level) + ",100\n";
    }
    return text;
}

// Two heroes (2001 KillerX with levels 0 to 3, 2002 Tank, owned from the start), one weapon (3001)
// and their fragments; 2003 Ghost has no fragment.
class PlayerPackageDataTest : public TableFixture {
protected:
    PlayerPackageDataTest() {
        // The categories are mixed on purpose in this table: the inventory lists weapons, then
        // heroes, then fragments, each in table order. Gold belongs to none of these and gets no
        // entry.
        SetFile("PlayerData/Item.csv", "\"ID\",\"名字\",\"大类\",\"品质\"\n"
                                       "100,\"Gold\",\"游戏币\",\"绿色\"\n"
                                       "2001,\"KillerX\",\"英雄\",\"绿色\"\n"
                                       "5001,\"KillerXFragment\",\"碎片\",\"绿色\"\n"
                                       "3001,\"SniperGun\",\"武器\",\"紫色\"\n"
                                       "2002,\"Tank\",\"英雄\",\"绿色\"\n"
                                       "5002,\"SniperGunFragment\",\"碎片\",\"紫色\"\n"
                                       "5003,\"TankFragment\",\"碎片\",\"绿色\"\n"
                                       "2003,\"Ghost\",\"英雄\",\"绿色\"\n");
        SetFile("PlayerData/Fragment.csv", "\"物品id\",\"碎片id\"\n2001,5001\n3001,5002\n2002,5003\n");
        SetFile("PlayerData/PackageInitItem.csv", "\"物品id\",\"描述\",\"数量\"\n2002,\"\",1\n");
        // The level files carry the item names of Item.csv. Four rows give KillerX levels 0 to 3,
        // so 3 is the top level; the others end at 2.
        SetFile("PlayerData/Hero/KillerXLevel.csv", LevelTable(4));
        SetFile("PlayerData/Hero/TankLevel.csv", LevelTable(3));
        SetFile("PlayerData/Hero/GhostLevel.csv", LevelTable(3));
        SetFile("PlayerData/Weapon/SniperGunLevel.csv", LevelTable(3));
        // The inventory and the message registry are static and outlive a test, so both are reset
        // before the handlers are bound, and again in the destructor.
        PlayerPackageData::ResetForTests();
        Msg::ResetRegistry();
        Msg::Init();
        PlayerPackageData::BindHandlers();
    }
    ~PlayerPackageDataTest() override {
        PlayerPackageData::ResetForTests();
        Msg::ResetRegistry();
    }

    engine::PlayerPrefs& prefs() { return host.GetEngine().GetPlayerPrefs(); }
    // A fresh inventory built over what the preferences now hold.
    void Rebuild() {
        PlayerPackageData::ResetForTests();
        PlayerPackageData::itemDatas();
    }
    static void Push(Items items) {
        // Runs the handlers during the call, so a test can check the result on the next line.
        MsgHandle::Fire(std::make_shared<Msgs::CmdPackageItems>(std::move(items)));
    }
    // For hero ids only: GetHeroData gives null for anything else, such as the weapon 3001, and
    // this dereferences it.
    static PlayerPackageData::HeroData& Hero(int id) { return *PlayerPackageData::GetHeroData(id); }

    // A member, so the engine and its preferences exist before the constructor body runs and until
    // after the destructor body.
    engine::TestHost host;
};

TEST_F(PlayerPackageDataTest, TheListsHoldEveryHeroWeaponAndFragmentInTheirOrder) {
    std::vector<int> ids;
    for (const auto& entry : PlayerPackageData::itemDatas()) {
        ids.push_back(entry->itemId);
    }
    EXPECT_EQ(ids, (std::vector<int>{3001, 2001, 2002, 2003, 5001, 5002, 5003}));
    EXPECT_EQ(PlayerPackageData::heroDatas().size(), 3u);
    EXPECT_EQ(PlayerPackageData::GetHeroData(3001), nullptr);
    EXPECT_EQ(PlayerPackageData::GetWeaponData(3001)->quality, ItemQuality::紫色);
    EXPECT_EQ(PlayerPackageData::GetFragmentNumber(2001), 0);
    EXPECT_EQ(Hero(2001).fragmentId, 5001);
    // Unlocking is priced by row 0: 10 + 0 fragments and 100 * (0 + 1) currency.
    EXPECT_EQ(Hero(2001).unlockFragment(), 10);
    EXPECT_EQ(Hero(2001).unlockGameCurrency(), 100);
    // A hero without a fragment item reads no fragments.
    EXPECT_EQ(Hero(2003).fragmentId, 0);
    EXPECT_EQ(Hero(2003).currentFragment(), 0);
}

TEST_F(PlayerPackageDataTest, APushReplacesOwnershipKeepsOldLevelsAndSaves) {
    ASSERT_FALSE(Hero(2002).isLock()); // an initial item
    // The second number is a level for a hero or weapon and a count for a fragment, hence number 1
    // and level 3 for 2001. 9999 is in no table and is passed over; 2002 is not in the push, so it
    // is locked again but keeps its level.
    Push({{2001, 3}, {9999, 4}, {5001, 7}});
    EXPECT_EQ(Hero(2001).number, 1);
    EXPECT_EQ(Hero(2001).level(), 3);
    EXPECT_EQ(Hero(2001).currentFragment(), 7);
    EXPECT_TRUE(Hero(2002).isLock());
    EXPECT_EQ(Hero(2002).level(), 1);
    EXPECT_TRUE(PlayerPackageData::GetWeaponData(3001)->isLock());
    EXPECT_EQ(PlayerPackageData::GetFragmentNumber(5001), 7);
    // Only what is owned is saved: neither the locked 2002 nor the unknown 9999 appears.
    EXPECT_EQ(prefs().GetString("PlayerPackageData"), "2001:3,5001:7");

    // The writer's order is weapons, heroes, fragments, whatever the push's order.
    Push({{5001, 15}, {2001, 1}, {3001, 2}});
    EXPECT_EQ(prefs().GetString("PlayerPackageData"), "3001:2,2001:1,5001:15");
}

TEST_F(PlayerPackageDataTest, AnEmptyPushChangesNothingAndWritesNoSave) {
    PlayerPackageData::itemDatas();
    // Taken as a replacement, an empty list would lock every item, so it is ignored instead.
    // Building the inventory above writes no save either.
    Push({});
    MsgHandle::Fire(std::make_shared<Msgs::CmdPackageItems>(std::nullopt));
    EXPECT_FALSE(Hero(2002).isLock());
    EXPECT_FALSE(prefs().HasKey("PlayerPackageData"));
}

TEST_F(PlayerPackageDataTest, LevelsTakeTheirCostsFromTheLevelTableAndAreKeptAsGiven) {
    // The reference is used across the pushes below, which relies on a push updating the entries
    // in place.
    auto& hero = Hero(2001);
    EXPECT_EQ(hero.levelUpFragment, 0); // never levelled: no costs yet
    hero.level(2);
    EXPECT_EQ(hero.levelUpFragment, 12);
    EXPECT_EQ(hero.levelUpGameCurrency, 300);
    EXPECT_FALSE(hero.isMaxLevel);
    // The same level again does not recompute.
    hero.levelUpFragment = -1;
    // The -1 set by hand survives, which shows that an equal level returns before the costs are
    // looked up.
    hero.level(2);
    EXPECT_EQ(hero.levelUpFragment, -1);

    hero.level(3);
    // Row 3 is the last, so there is no next level to pay for: both costs become the largest int
    // instead of the row's own 13 and 400.
    EXPECT_EQ(hero.levelUpFragment, 2147483647);
    EXPECT_EQ(hero.levelUpGameCurrency, 2147483647);
    EXPECT_TRUE(hero.isMaxLevel);

    // Levels the table has no row for are kept as the server gave them (and saved so); only their
    // costs come from the nearest row: none above the table, row 0's below it.
    Push({{2001, 99}});
    EXPECT_EQ(hero.level(), 99);
    EXPECT_EQ(hero.levelUpFragment, 2147483647);
    EXPECT_EQ(hero.levelUpGameCurrency, 2147483647);
    EXPECT_TRUE(hero.isMaxLevel);
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "99"), 1);
    EXPECT_NE(prefs().GetString("PlayerPackageData").find("2001:99"), std::string::npos);
    // Level 99 took its costs from row 3 as well, so a comparison of rows instead of levels would
    // see no change here and keep 99.
    Push({{2001, 3}});
    EXPECT_EQ(hero.level(), 3) << "a change back to the top row is a change";
    Push({{2001, -5}});
    EXPECT_EQ(hero.level(), -5);
    // Row 0's 10 fragments; the maximum flag set by the earlier levels has to be cleared too.
    EXPECT_EQ(hero.levelUpFragment, 10);
    EXPECT_FALSE(hero.isMaxLevel);
    EXPECT_NE(prefs().GetString("PlayerPackageData").find("2001:-5"), std::string::npos);
}

// A save string and the state expected after loading it. tankLevel is 1 throughout, as the saved
// level of an initial item is not taken over.
struct LoadCase {
    const char* saved;
    int killerLevel; // 0: not owned
    int fragments;   // of 5001
    int tankLevel;
    int warnings;
};

TEST_F(PlayerPackageDataTest, SaveStringsLoadEntryByEntry) {
    // An empty string holds no entries and gives no warning, but an empty entry between two commas
    // does: "abc,,5001:-" has three bad entries and three warnings. 99999999999 does not fit in 32
    // bits, so that entry is skipped and 2001:3 still loads.
    const LoadCase cases[] = {
        {"", 0, 0, 1, 0},
        {"2001:2,5001:15", 2, 15, 1, 0},
        {"5001:15,2001:2", 2, 15, 1, 0},
        {"2001", 1, 0, 1, 0},          // no ":": value 1
        {"2001:2:3", 1, 0, 1, 0},      // more than one ":": value 1
        {"9999:4", 0, 0, 1, 0},        // not an inventory entry
        {"2002:2", 0, 0, 1, 0},        // an initial item stays at level 1
        {"2001:x,5001:4", 0, 4, 1, 1}, // a bad entry is skipped, the rest loads
        {"abc,,5001:-", 0, 0, 1, 3},
        {"99999999999:1,2001:3", 3, 0, 1, 1},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.saved);
        prefs().SetString("PlayerPackageData", c.saved);
        // The log keeps growing over the cases, so each one counts only the warnings added by its
        // own rebuild.
        const int before = log.Count(Util::LogLevel::警告);
        Rebuild();
        EXPECT_EQ(Hero(2001).isLock(), c.killerLevel == 0);
        EXPECT_EQ(Hero(2001).level(), c.killerLevel);
        EXPECT_EQ(PlayerPackageData::GetFragmentNumber(5001), c.fragments);
        EXPECT_FALSE(Hero(2002).isLock());
        EXPECT_EQ(Hero(2002).level(), c.tankLevel);
        EXPECT_EQ(log.Count(Util::LogLevel::警告) - before, c.warnings);
    }
}

TEST_F(PlayerPackageDataTest, TheSaveSurvivesARestartOfTheEngine) {
    Push({{3001, 2}, {2001, 3}, {5001, 7}, {2002, 2}});
    host.Restart();
    // The static inventory does not go away with the engine, so without this the checks would read
    // the old entries instead of the save.
    Rebuild();
    EXPECT_EQ(PlayerPackageData::GetWeaponData(3001)->level(), 2);
    EXPECT_EQ(Hero(2001).level(), 3);
    // The save holds only the level; the costs are worked out again on loading.
    EXPECT_EQ(Hero(2001).levelUpFragment, 2147483647);
    EXPECT_EQ(Hero(2002).level(), 1); // the initial item
    EXPECT_EQ(PlayerPackageData::GetFragmentNumber(5001), 7);
    // 2002 was pushed at level 2 but loads at 1, and that is what would be saved next.
    EXPECT_EQ(PlayerPackageData::SaveString(), "3001:2,2001:3,2002:1,5001:7");
}

TEST_F(PlayerPackageDataTest, RepliesRaiseEventsForwardedByCategory) {
    // One list shared by all the listeners, so it shows the order between events as well as their
    // arguments.
    std::vector<std::string> calls;
    PlayerPackageData::unlockEvent().Add([&](const int& id, const bool& ok) {
        calls.push_back("unlock " + std::to_string(id) + (ok ? " ok" : " failed"));
    });
    PlayerPackageData::heroUnlockEvent().Add([&](const int& id, const bool& ok) {
        calls.push_back("hero " + std::to_string(id) + (ok ? " ok" : " failed"));
    });
    PlayerPackageData::weaponUnlockEvent().Add(
        [&](const int& id, const bool&) { calls.push_back("weapon " + std::to_string(id)); });
    PlayerPackageData::weaponUpgradeEventEvent().Add([&](const int& id, const int& from, const int& to) {
        calls.push_back("weapon up " + std::to_string(id) + " " + std::to_string(from) + ">" +
                        std::to_string(to));
    });
    PlayerPackageData::upgradeEvent().Add(
        [&](const int& id, const int&, const int&) { calls.push_back("up " + std::to_string(id)); });

    MsgHandle::Fire(std::make_shared<Msgs::ResBuyStoreCommodity>(false, StoreID::游戏商店, 0, 2001, 1));
    // The save is written even though the purchase failed, and holds just the initial hero. The
    // "(none)" default would show if nothing had been written.
    EXPECT_EQ(prefs().GetString("PlayerPackageData", "(none)"), "2002:1");
    MsgHandle::Fire(std::make_shared<Msgs::ResUnlockWeapon>(3001));
    MsgHandle::Fire(std::make_shared<Msgs::ResUpgradeWeapon>(3001, 1, 2));
    // Forwarding goes by the item's category, not by the type of the message: a fragment id in a
    // hero reply reaches the general upgrade event only.
    MsgHandle::Fire(std::make_shared<Msgs::ResUpgradeHero>(5001, 1, 2)); // a fragment: warned of
    // The forwarding listener comes first in each list, so the category's event is heard first.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"hero 2001 failed", "unlock 2001 failed", "weapon 3001",
                                        "unlock 3001 ok", "weapon up 3001 1>2", "up 3001", "up 5001"}));
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "未处理的ItemCategory:碎片"), 1);
}

TEST_F(PlayerPackageDataTest, UnknownIdsInRepliesAreWarnedOfAndChangeNothing) {
    std::vector<int> heard;
    PlayerPackageData::unlockEvent().Add([&](const int& id, const bool&) { heard.push_back(id); });
    // Stores the id negated, so a forwarded hero event would show as -8888 beside the general
    // 8888.
    PlayerPackageData::heroUnlockEvent().Add([&](const int& id, const bool&) { heard.push_back(-id); });

    // Reported as a success, yet an unknown item stops this reply early: no save and no event at
    // all.
    MsgHandle::Fire(std::make_shared<Msgs::ResBuyStoreCommodity>(true, StoreID::游戏商店, 0, 8888, 1));
    EXPECT_FALSE(prefs().HasKey("PlayerPackageData"));
    EXPECT_TRUE(heard.empty());

    // The unlock reply still reaches the later listeners; only the forwarding is skipped.
    MsgHandle::Fire(std::make_shared<Msgs::ResUnlockHero>(8888));
    EXPECT_EQ(heard, (std::vector<int>{8888}));
    // One warning from each of the two replies.
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "8888"), 2);
    EXPECT_EQ(log.Count(Util::LogLevel::错误), 0);
}

} // namespace
