// The stores: their content from the tables, the lists the server sends, the ends of offers and lists on
// a pinned clock, the activity store's red dot in the preferences, real-money price texts, purchase
// replies and the conversion of held items to game currency.

#include "services/PlayerStoreData.h"

#include "../gamedata/TableFixture.h"
#include "engine/TestHost.h"
#include "net/messages/Msg.h"
#include "net/messages/MsgHandle.h"
#include "net/messages/PlayerStateMsgs.h"
#include "platform/Clock.h"
#include "services/IAProduct.h"
#include "services/PlayerPackageData.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Shelf = PlayerStoreData::StoreCommodity;
using platform::TimeSpan;

// A shelf entry of a store message (the message record, not the holder's shelf).
std::shared_ptr<Msgs::StoreCommodity> Entry(StoreID storeId, int shelvesIndex, int itemId,
                                            CurrencyEnum currency = CurrencyEnum::钻石, int price = 10,
                                            std::optional<int> residueSeconds = std::nullopt,
                                            bool alreadyBought = false) {
    // Each entry carries an item count of 2. The defaults describe an offer that has no end and
    // has not been bought yet, so a test names only what it varies.
    auto entry = std::make_shared<Msgs::StoreCommodity>();
    entry->storeId = storeId;
    entry->shelvesIndex = shelvesIndex;
    entry->itemId = itemId;
    entry->itemNumber = 2;
    entry->currency = currency;
    entry->price = price;
    entry->alreadyBought = alreadyBought;
    entry->residueSeconds = residueSeconds;
    return entry;
}

// expiryDate is in seconds from the moment the message is handled. nullopt means that the server
// gave no end, which differs from 0, a list that ends at once.
std::shared_ptr<Msgs::ResListOfStoreCommodity>
List(StoreID storeId, std::optional<int> expiryDate,
     std::vector<std::shared_ptr<Msgs::StoreCommodity>> entries,
     std::optional<int> residueBuyCount = std::nullopt) {
    auto res = std::make_shared<Msgs::ResListOfStoreCommodity>(storeId, expiryDate, residueBuyCount);
    res->commoditys = std::move(entries);
    return res;
}

// The entries are optional so that a test can send an absent list as well as an empty one. This
// list has a version where the other stores' lists have an expiry.
std::shared_ptr<Msgs::ResListOfActivityStoreCommodity>
ActivityList(int version, std::optional<std::vector<std::shared_ptr<Msgs::StoreCommodity>>> entries) {
    auto res = std::make_shared<Msgs::ResListOfActivityStoreCommodity>(version);
    res->commoditys = std::move(entries);
    return res;
}

// Items: diamonds (2), fragments 5001 to 5003, a gift box (6001). The game store sells 5001 twice (the
// first row counts), 5002 in rows that give nothing, and the gift box for real money.
class PlayerStoreDataTest : public TableFixture {
protected:
    // The members are built before this body runs, so the clock is already pinned and the tables
    // are in place when Reset() clears the stores. The handlers are bound last, after the message
    // registry has been emptied and filled again.
    PlayerStoreDataTest() {
        SetFile("PlayerData/Item.csv", "\"ID\",\"名字\",\"大类\",\"品质\"\n"
                                       "2,\"Diamond\",\"钻石\",\"无\"\n"
                                       "5001,\"AFragment\",\"碎片\",\"绿色\"\n"
                                       "5002,\"BFragment\",\"碎片\",\"绿色\"\n"
                                       "5003,\"CFragment\",\"碎片\",\"绿色\"\n"
                                       "6001,\"StarterPack\",\"礼包\",\"橙色\"\n");
        SetFile("PlayerData/Fragment.csv", "\"物品id\",\"碎片id\"\n");
        SetFile("PlayerData/PackageInitItem.csv", "\"物品id\",\"描述\",\"数量\"\n");
        // Row order matters here: the shelves keep it, and the conversion test depends on 5001
        // having its diamond row before its game-currency row.
        SetFile("PlayerData/Store/GameStore.csv",
                "\"商品id\",\"数量\",\"货币类型\",\"金额\",\"每天限购次数\"\n"
                "5001,4,\"钻石\",90,\"无限制\"\n"
                "5001,1,\"游戏币\",1000,3\n"
                "5002,0,\"钻石\",100,\"无限制\"\n"
                "6001,1,\"金钱\",12,1\n");
        // Diamonds (2) take two rows with different product ids, so finding a row by item and
        // finding a product by shelf give different answers.
        SetFile("PlayerData/Store/RechargeStore.csv",
                "\"商品id\",\"数量\",\"金额\",\"只能购买一次\",\"充值商品id\"\n"
                "2,60,6,\"否\",\"com.test.d60\"\n"
                "2,330,30,\"否\",\"com.test.d330\"\n"
                "6001,1,6,\"是\",\"com.test.starter\"\n");
        Reset();
        Msg::ResetRegistry();
        Msg::Init();
        PlayerPackageData::BindHandlers();
        PlayerStoreData::BindHandlers();
    }
    // The holders and the registry are static, so whatever one test leaves in them would reach the
    // next.
    ~PlayerStoreDataTest() override {
        Reset();
        Msg::ResetRegistry();
    }

    // Drops the lists and the event listeners but leaves the message handlers bound and the
    // preferences untouched. A test can therefore fire messages straight after it, but has to call
    // RecordUpdates() again.
    static void Reset() {
        PlayerStoreData::ResetForTests();
        PlayerPackageData::ResetForTests();
        IAProduct::ResetForTests();
    }

    // Goes through the host on each call, so no reference is kept across host.Restart().
    engine::PlayerPrefs& prefs() { return host.GetEngine().GetPlayerPrefs(); }
    platform::DateTime now() const {
        return platform::DateTime(clock->UtcNowTicks(), platform::DateTimeKind::Utc);
    }
    // Negative when the instant has already passed.
    double SecondsFromNow(const platform::DateTime& instant) const {
        return (instant - now()).TotalSeconds();
    }

    // Handlers run inside this call, so a test can check their effect on the next line without
    // waiting.
    static void Fire(std::shared_ptr<Msg> msg) { MsgHandle::Fire(msg); }

    // Keeps the store ids of listOfStoreCommodityUpdateEvent in `updates`, in order.
    void RecordUpdates() {
        // The listener writes to this fixture through the captured pointer, so it must not outlive
        // it. The Reset() in the destructor removes it.
        updates.clear();
        PlayerStoreData::listOfStoreCommodityUpdateEvent().Add(
            [this](const StoreID& id) { updates.push_back(id); });
    }

    // The clock stands at 01:30 UTC, 02:30 local, on the night of a daylight-saving change.
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>(
        platform::DateTime(2026, 3, 29, 1, 30, 0).Ticks(), TimeSpan::FromHours(1));
    // Must stay below clock, from which it is initialised. It is also released before clock, since
    // members are destroyed in reverse order.
    platform::ScopedClock pinned{clock};
    engine::TestHost host;
    std::vector<StoreID> updates;
};

} // namespace

// Before any message arrives, the recharge and game stores show their table rows, while the other
// stores are empty.
TEST_F(PlayerStoreDataTest, StartsWithTheTablesShelvesAndEmptyServerStores) {
    const auto& recharge = PlayerStoreData::rechargeStoreCommodities();
    ASSERT_EQ(recharge.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const Shelf& shelf = *recharge[i];
        EXPECT_EQ(shelf.storeId, StoreID::充值商店);
        // The shelf index is the row's position in the table, counted from 0.
        EXPECT_EQ(shelf.shelvesIndex, i);
        EXPECT_EQ(shelf.currency, CurrencyEnum::金钱);
        EXPECT_TRUE(shelf.canBuy);
        EXPECT_FALSE(shelf.date);
        ASSERT_TRUE(shelf.recharge);
        EXPECT_EQ(shelf.recharge->shelvesIndex(), i);
    }
    EXPECT_EQ(recharge[1]->itemNumber, 330);
    EXPECT_EQ(recharge[1]->price, 30);
    // With no product known, the price text is the table's amount as plain digits.
    EXPECT_EQ(recharge[1]->recharge->price(), "30");

    // gameStoreData() hands out the shelves without sending a request, whereas
    // gameStoreCommodities() may ask the server first.
    const auto& game = PlayerStoreData::gameStoreData().commoditys;
    ASSERT_EQ(game.size(), 4u);
    EXPECT_EQ(game[1]->storeId, StoreID::游戏商店);
    // Both rows of 5001 keep a shelf of their own. This is the second one, priced in game
    // currency.
    EXPECT_EQ(game[1]->currency, CurrencyEnum::游戏币);
    EXPECT_EQ(game[1]->price, 1000);
    EXPECT_FALSE(game[1]->recharge);
    EXPECT_TRUE(game[3]->recharge) << "a real-money row of the game store";

    for (auto* store : {&PlayerStoreData::magicBoxStoreData(), &PlayerStoreData::dailyStoreData(),
                        &PlayerStoreData::gameCurrencyStoreData(), &PlayerStoreData::gameStoreData()}) {
        // An end equal to the current time already counts as expired, so no separate flag for
        // "never asked" is needed.
        EXPECT_EQ(store->expiryDate, now()) << StoreIDName(store->storeId) << ": the first read asks";
        EXPECT_EQ(store->refreshDate, now());
    }
    EXPECT_TRUE(PlayerStoreData::dailyStoreData().commoditys.empty());
    EXPECT_TRUE(PlayerStoreData::activityStoreCommodities().empty());
    EXPECT_FALSE(PlayerStoreData::activityStoreShowRedDot());

    // Two rows sell item 2, and the first one in table order is returned.
    EXPECT_EQ(PlayerStoreData::FindRechargeStoreCommodity(2), recharge[0]);
    EXPECT_EQ(PlayerStoreData::FindRechargeStoreCommodity(6001), recharge[2]);
    // Item 5001 is sold in the game store only, and this search covers the recharge shelves alone.
    EXPECT_EQ(PlayerStoreData::FindRechargeStoreCommodity(5001), nullptr);
}

// The seconds sent become an instant on the pinned clock, and the countdown is worked out from
// that instant at each read.
TEST_F(PlayerStoreDataTest, AStoreListLastsForItsExpiryWhichAlsoEndsItsShelves) {
    struct Case {
        std::optional<int> expiryDate;
        int validSeconds;
    };
    // A missing expiry is replaced by 999999 seconds, about eleven and a half days. A negative one
    // is kept as an instant in the past: -30 gives an end 30 seconds ago, and only the countdown
    // is raised to 0.
    const Case cases[] = {{3600, 3600}, {std::nullopt, 999999}, {0, 0}, {-30, -30}};
    for (const Case& c : cases) {
        // Without this, the list from the previous case could satisfy the checks of the next. It
        // also removes the earlier listener, so one message gives exactly one update.
        Reset();
        RecordUpdates();
        Fire(List(StoreID::日常商店, c.expiryDate, {Entry(StoreID::日常商店, 0, 5001)}, 4));
        const auto& daily = PlayerStoreData::dailyStoreData();
        const std::string label = c.expiryDate ? std::to_string(*c.expiryDate) : "none";
        EXPECT_EQ(updates, std::vector<StoreID>{StoreID::日常商店}) << label;
        ASSERT_EQ(daily.commoditys.size(), 1u) << label;
        EXPECT_EQ(daily.commoditys[0]->itemId, 5001);
        EXPECT_EQ(daily.residueBuyCount, 4);
        EXPECT_EQ(SecondsFromNow(daily.expiryDate), c.validSeconds) << label;
        EXPECT_EQ(daily.refreshDate, daily.expiryDate) << label;
        EXPECT_EQ(PlayerStoreData::dailyStoreRefreshCountdown(), std::max(c.validSeconds, 0)) << label;
    }

    // The countdown is truncated to whole seconds and stops at 0.
    Reset();
    Fire(List(StoreID::日常商店, 10, {}));
    clock->Advance(TimeSpan::FromMilliseconds(2500));
    // 10 - 2.5 leaves 7.5 seconds, shown as 7.
    EXPECT_EQ(PlayerStoreData::dailyStoreRefreshCountdown(), 7);
    clock->Advance(TimeSpan::FromSeconds(60));
    // By now the end lies 52.5 seconds in the past.
    EXPECT_EQ(PlayerStoreData::dailyStoreRefreshCountdown(), 0);
}

TEST_F(PlayerStoreDataTest, EmptyShelvesAreNullInServerStoresAndOrdinaryInRechargeAndActivityLists) {
    for (StoreID id : {StoreID::游戏商店, StoreID::日常商店, StoreID::宝箱商店, StoreID::游戏币商店}) {
        // The middle entry, with index -1 and item 0, is an empty shelf. It must still take up its
        // place, or the entry after it would move to position 1.
        Fire(List(id, 100, {Entry(id, 0, 5001), Entry(id, -1, 0), Entry(id, 2, 5003)}));
    }
    for (const auto* store :
         {&PlayerStoreData::gameStoreData(), &PlayerStoreData::dailyStoreData(),
          &PlayerStoreData::magicBoxStoreData(), &PlayerStoreData::gameCurrencyStoreData()}) {
        ASSERT_EQ(store->commoditys.size(), 3u) << StoreIDName(store->storeId);
        // Code that walks these lists has to check each element for null.
        EXPECT_EQ(store->commoditys[1], nullptr) << StoreIDName(store->storeId);
        EXPECT_EQ(store->commoditys[2]->shelvesIndex, 2);
    }

    // The recharge list is replaced as a whole, empty shelves included; its end time is not used.
    Fire(List(StoreID::充值商店, 5, {Entry(StoreID::充值商店, -1, 2, CurrencyEnum::金钱, 6)}));
    const auto& recharge = PlayerStoreData::rechargeStoreCommodities();
    // The three shelves from the table are gone. The message replaces them and does not add to
    // them.
    ASSERT_EQ(recharge.size(), 1u);
    ASSERT_NE(recharge[0], nullptr);
    EXPECT_EQ(recharge[0]->shelvesIndex, -1);
    // An entry from the server gets its real-money part as a table row does, even at index -1.
    EXPECT_TRUE(recharge[0]->recharge);

    Fire(ActivityList(1, std::vector{Entry(StoreID::活动商店, -1, 5001), Entry(StoreID::活动商店, 1, 5002)}));
    const auto& activity = PlayerStoreData::activityStoreCommodities();
    ASSERT_EQ(activity.size(), 2u);
    // Activity shelves are not turned into null either, so a reader recognises an empty one by its
    // index of -1.
    ASSERT_NE(activity[0], nullptr);
    EXPECT_EQ(activity[0]->shelvesIndex, -1);
}

TEST_F(PlayerStoreDataTest, AListForAStoreWithoutAHolderIsLoggedAndChangesNothing) {
    Fire(List(StoreID::日常商店, 100, {Entry(StoreID::日常商店, 0, 5001)}));
    Fire(ActivityList(1, std::vector{Entry(StoreID::活动商店, 0, 5002)}));
    // Copied before the unhandled lists arrive, so that a changed end would show up below.
    const platform::DateTime dailyEnd = PlayerStoreData::dailyStoreData().expiryDate;
    RecordUpdates();

    // The activity store has a message of its own, so a general list that names it finds no
    // holder. 9 is no StoreID value and is logged as its number.
    for (const auto& [id, name] :
         {std::tuple{StoreID::活动商店, "活动商店"}, std::tuple{static_cast<StoreID>(9), "9"}}) {
        Fire(List(id, 5, {Entry(id, 0, 5003)}));
        EXPECT_EQ(log.Count(Util::LogLevel::异常, std::string("未处理的商店商品列表") + name), 1) << name;
    }
    // Listeners are not told either, since there is nothing new for them to show.
    EXPECT_TRUE(updates.empty());
    EXPECT_EQ(PlayerStoreData::dailyStoreData().commoditys[0]->itemId, 5001);
    EXPECT_EQ(PlayerStoreData::dailyStoreData().expiryDate, dailyEnd);
    EXPECT_EQ(PlayerStoreData::activityStoreCommodities()[0]->itemId, 5002);
    EXPECT_EQ(PlayerStoreData::rechargeStoreCommodities().size(), 3u);
}

TEST_F(PlayerStoreDataTest, ResidueSecondsCountDownToTheOfferEndAndNeverBelowZero) {
    Fire(List(StoreID::宝箱商店, 100,
              {Entry(StoreID::宝箱商店, 0, 5001, CurrencyEnum::钻石, 10, 90, true),
               Entry(StoreID::宝箱商店, 1, 5002)}));
    // Not const, because the setter is used below. The reference stays valid as long as no new
    // list replaces these shelves.
    Shelf& timed = *PlayerStoreData::magicBoxStoreData().commoditys[0];
    const Shelf& endless = *PlayerStoreData::magicBoxStoreData().commoditys[1];
    EXPECT_FALSE(timed.canBuy) << "already bought";
    EXPECT_TRUE(endless.canBuy);
    EXPECT_EQ(timed.residueSeconds(), 90);
    // nullopt means an offer without an end and must not be read as 0, which means that the offer
    // is over.
    EXPECT_EQ(endless.residueSeconds(), std::nullopt);

    clock->Advance(TimeSpan::FromMilliseconds(30500));
    // 90 - 30.5 leaves 59.5 seconds, cut to 59.
    EXPECT_EQ(timed.residueSeconds(), 59);
    clock->Advance(TimeSpan::FromSeconds(100));
    // The end is now 40.5 seconds in the past, and the result is held at 0.
    EXPECT_EQ(timed.residueSeconds(), 0);

    // The setter counts from the current time, not from the old end, so an expired offer can be
    // given a new one.
    timed.residueSeconds(5);
    EXPECT_EQ(timed.residueSeconds(), 5);
    timed.residueSeconds(std::nullopt);
    EXPECT_FALSE(timed.date);
}

TEST_F(PlayerStoreDataTest, ALocalOffsetChangeMovesNoOfferEndAndNoCountdown) {
    // Both the list and its one offer end in 7200 seconds, at 03:30 UTC.
    Fire(List(StoreID::日常商店, 7200, {Entry(StoreID::日常商店, 0, 5001, CurrencyEnum::钻石, 10, 7200)}));
    const Shelf& shelf = *PlayerStoreData::dailyStoreData().commoditys[0];

    // Half an hour later the local clock is put forward an hour (summer time begins).
    clock->Advance(TimeSpan::FromMinutes(30));
    clock->SetLocalOffset(TimeSpan::FromHours(2));
    // 7200 - 1800 = 5400. Ends held in local time would lose another 3600 seconds to the offset
    // change and give 1800.
    EXPECT_EQ(shelf.residueSeconds(), 5400);
    EXPECT_EQ(PlayerStoreData::dailyStoreRefreshCountdown(), 5400);
    EXPECT_EQ(shelf.date->ToLocalTime().Hour(), 5) << "03:30 UTC is 05:30 local after the change";
    // And back, as at the end of summer time.
    clock->SetLocalOffset(TimeSpan::FromHours(1));
    // Only the offset moved, not the UTC clock, so the result is the same as before.
    EXPECT_EQ(shelf.residueSeconds(), 5400);
    EXPECT_EQ(PlayerStoreData::dailyStoreRefreshCountdown(), 5400);
}

TEST_F(PlayerStoreDataTest, ActivityRedDotFollowsTheListVersionAndSurvivesARestart) {
    const auto one = [] {
        return std::vector{Entry(StoreID::活动商店, 0, 5001)};
    };
    RecordUpdates();

    // A new version turns the dot on and stores the version.
    Fire(ActivityList(3, one()));
    // The preferences hold no version yet, so version 3 counts as new.
    EXPECT_TRUE(PlayerStoreData::activityStoreShowRedDot());
    EXPECT_EQ(PlayerStoreData::activityStoreVersion(), 3);
    EXPECT_EQ(prefs().GetInt("activityStoreVersion"), 3);
    EXPECT_EQ(prefs().GetInt("activityStoreShowRedDot"), 1);
    EXPECT_EQ(updates, std::vector<StoreID>{StoreID::活动商店});

    // The store tab is shown: the dot goes and that is stored.
    PlayerStoreData::activityStoreShowRedDot(false);
    // The default of 1 makes a missing key fail the check. Only a stored 0 passes.
    EXPECT_EQ(prefs().GetInt("activityStoreShowRedDot", 1), 0);

    // The same version again keeps the dismissal, also after a restart of the program.
    Fire(ActivityList(3, one()));
    EXPECT_FALSE(PlayerStoreData::activityStoreShowRedDot());
    // Together these two calls drop what the program held in memory, so the dismissal can only
    // come back from the preferences.
    host.Restart();
    Reset();
    Fire(ActivityList(3, one()));
    EXPECT_FALSE(PlayerStoreData::activityStoreShowRedDot());
    EXPECT_EQ(prefs().GetInt("activityStoreShowRedDot", 1), 0);

    // A dot left on is restored on as well.
    prefs().SetInt("activityStoreShowRedDot", 1);
    Fire(ActivityList(3, one()));
    EXPECT_TRUE(PlayerStoreData::activityStoreShowRedDot());

    Fire(ActivityList(4, one()));
    EXPECT_TRUE(PlayerStoreData::activityStoreShowRedDot());
    EXPECT_EQ(prefs().GetInt("activityStoreVersion"), 4);

    // An empty or absent list turns it off (and stores that), and empties the list.
    for (auto entries : {std::optional<std::vector<std::shared_ptr<Msgs::StoreCommodity>>>(std::in_place),
                         std::optional<std::vector<std::shared_ptr<Msgs::StoreCommodity>>>()}) {
        // Switched on in each pass, so that the message is what turns it off.
        PlayerStoreData::activityStoreShowRedDot(true);
        Fire(ActivityList(5, entries));
        EXPECT_FALSE(PlayerStoreData::activityStoreShowRedDot());
        EXPECT_EQ(prefs().GetInt("activityStoreShowRedDot", 1), 0);
        EXPECT_TRUE(PlayerStoreData::activityStoreCommodities().empty());
        // The version in memory follows the message even when the list is empty, while the stored
        // one stays at 4.
        EXPECT_EQ(PlayerStoreData::activityStoreVersion(), 5);
        EXPECT_EQ(prefs().GetInt("activityStoreVersion"), 4) << "an empty list stores no version";
    }
}

TEST_F(PlayerStoreDataTest, RechargePriceFallsBackUntilTheShelfMapAndTheProductListKnowTheProduct) {
    // Row 1 of the table, sold as com.test.d330. The reference is held throughout, so each later
    // change of price comes from a new lookup by the same object.
    const Shelf::Recharge& recharge = *PlayerStoreData::rechargeStoreCommodities()[1]->recharge;
    EXPECT_EQ(recharge.price(), "30");
    EXPECT_EQ(recharge.priceSymbol(), "￥");

    // The values are the product id, the full price text, the currency symbol and the currency
    // code.
    IAProduct::SetProducts({{"com.test.d330", "HK$38.00", "HK$", "HKD"}});
    EXPECT_EQ(recharge.price(), "30") << "no shelf map yet";
    EXPECT_FALSE(recharge.iAProduct());

    // Pairs a shelf index with a product id. Shelf 1 gets a product from the list above. Shelf 0
    // gets an id that the list does not contain, so it stays on its table price.
    IAProduct::HandleCmdAppleProductIds(std::make_shared<Msgs::CmdAppleProductIds>(
        std::vector<std::pair<std::int32_t, std::string>>{{1, "com.test.d330"}, {0, "com.test.unreported"}}));
    EXPECT_EQ(recharge.price(), "HK$38.00");
    EXPECT_EQ(recharge.priceSymbol(), "HK$");
    const Shelf::Recharge& unreported = *PlayerStoreData::rechargeStoreCommodities()[0]->recharge;
    EXPECT_EQ(unreported.price(), "6");
    EXPECT_EQ(unreported.priceSymbol(), "￥");

    // Once found, the product is kept.
    IAProduct::SetProducts({});
    // The product list is empty now, so this text comes from the product that the shelf kept at
    // its first successful lookup.
    EXPECT_EQ(recharge.price(), "HK$38.00");
}

TEST_F(PlayerStoreDataTest, APurchaseReplyRaisesTheResultEvent) {
    std::vector<std::tuple<bool, StoreID, int, int>> results;
    PlayerStoreData::buyResultEvent().Add([&](const bool& result, const StoreID& id, const int& item,
                                              const int& n) { results.emplace_back(result, id, item, n); });
    // The event passes on the result, store, item and number. The third argument, 2 here and 0
    // below, is left out.
    Fire(std::make_shared<Msgs::ResBuyStoreCommodity>(false, StoreID::日常商店, 2, 5001, 3));
    Fire(std::make_shared<Msgs::ResBuyStoreCommodity>(true, StoreID::游戏商店, 0, 5002, 1));
    EXPECT_EQ(results, (std::vector<std::tuple<bool, StoreID, int, int>>{
                           {false, StoreID::日常商店, 5001, 3}, {true, StoreID::游戏商店, 5002, 1}}));
    // Two handlers take this message, both bound in the fixture's constructor.
    EXPECT_TRUE(prefs().HasKey("PlayerPackageData")) << "the inventory handles the same reply";
}

TEST_F(PlayerStoreDataTest, HeldItemsConvertAtTheirFirstGameStoreRowsPricePerItem) {
    struct Case {
        int itemId;
        int held;
        bool converts;
        int perItem;
    };
    // The rate is for one item, whatever number is held: three of 5001 still give 22, since 90 / 4
    // = 22.5 is cut to a whole number.
    const Case cases[] = {
        {5001, 3, true, 22}, // 90 / 4, the first of its two rows
        {5001, 0, false, 0}, // not held
        {5003, 1, false, 0}, // not sold in the game store
        {5002, 1, false, 0}, // its row gives no items: nothing to divide by
        {2, 1, false, 0},    // no inventory entry
    };
    for (const Case& c : cases) {
        // Diamonds have no entry, so the pointer is null for item 2 and no count is set.
        if (auto* entry = PlayerPackageData::GetItemData(c.itemId)) {
            entry->number = c.held;
        }
        const auto conversion = PlayerStoreData::ConvertToGameCurrency(c.itemId);
        EXPECT_EQ(conversion.convertToGameCurrency, c.converts) << c.itemId << " held " << c.held;
        EXPECT_EQ(conversion.convertGameCurrencyNumber, c.perItem) << c.itemId << " held " << c.held;
    }
    // Only the row with a count of 0 is worth a warning. The other refusals are ordinary answers.
    EXPECT_EQ(log.Count(Util::LogLevel::警告, "5002"), 1);
}
