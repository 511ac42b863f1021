#pragma once

// PlayerStoreData: the client's copy of the six stores: which shelves each offers, what each shelf
// sells, for which currency and price, whether it can still be bought and until when. Screens only
// read it; the game server's replies and pushes write it, and reading one of the four server-driven
// stores (game, reward-box, daily, game-currency) whose copy has expired asks the server for it again,
// at most once per 10 s while no reply comes, and 1 s after a request that could not be sent.
//
//   store          at start                          renewed by
//   游戏商店       every row of GameStore.csv          a read once its copy has expired
//   充值商店       every row of RechargeStore.csv      every list the server sends for it
//   日常商店, 宝箱商店, 游戏币商店   empty                a read once its copy has expired
//   活动商店       empty                              every activity list the server pushes
//
// Times: every duration the server sends becomes an instant at its arrival ("now" plus the seconds,
// from the injectable clock of platform/Clock.h). Instants are kept in UTC and compared in UTC, so a
// change of the device's local offset (daylight saving) moves no offer's end and no countdown; their
// local date-time is ToLocalTime() of the instant.
//
// Built at the first use of the class and living for the process; nothing is cleared at logout, a
// later reply overwrites. Main thread only.

#include "foundation/Csv.h"
#include "foundation/ListenEvent.h"
#include "gamedata/Commodity.h"
#include "gamedata/CurrencyEnum.h"
#include "gamedata/RechargeStoreCommodity.h"
#include "gamedata/StoreID.h"
#include "platform/DateTime.h"
#include "services/IAProduct.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ICommodity;
class Msg;

namespace Msgs {
class ResListOfStoreCommodity;
class StoreCommodity;
} // namespace Msgs

class PlayerStoreData {
public:
    PlayerStoreData() = delete;

    static constexpr std::string_view kActivityStoreVersionKey = "activityStoreVersion";
    static constexpr std::string_view kActivityStoreShowRedDotKey = "activityStoreShowRedDot";
    // Spacing of the list requests of one store while no reply comes, and after a failed send.
    static constexpr int kRequestSpacingSeconds = 10;
    static constexpr int kRetrySeconds = 1;
    // How long a list without an end time stays valid.
    static constexpr int kNoExpirySeconds = 999999;

    // One shelf as the interface shows it.
    class StoreCommodity {
    public:
        // The real-money part of a shelf: its price text and currency symbol come from the payment
        // service's product for the shelf once the server's shelf map and the service's product list
        // both know it, and from the shelf's own integer price and "￥" until then.
        class Recharge {
        public:
            static constexpr std::string_view kDefaultPriceSymbol = "￥";

            Recharge(int shelvesIndex, int price);

            // The product of this shelf: looked up on every read until one is found, then kept.
            const std::optional<IAProduct>& iAProduct() const;
            int shelvesIndex() const { return mShelvesIndex; }
            std::string price() const;
            std::string priceSymbol() const;

        private:
            mutable std::optional<IAProduct> mIAProduct;
            int mShelvesIndex = 0;
            std::string mPrice; // the integer price in decimal digits
        };

        // A shelf from a store message: the end of its offer is now plus the entry's residueSeconds
        // (none without them), it can be bought unless already bought, and a real-money shelf gets its
        // Recharge.
        static std::shared_ptr<StoreCommodity> FromMessage(const Msgs::StoreCommodity& entry);
        // A shelf from a table row of `storeId`, paid in `currency`, with no end.
        static std::shared_ptr<StoreCommodity> FromTable(StoreID storeId, const ICommodity& row,
                                                         CurrencyEnum currency, bool alreadyBought);

        StoreID storeId = StoreID::游戏商店;
        // The shelf's index within its store; a table row's data line number from 0.
        int shelvesIndex = 0;
        int itemId = 0;
        // How many of the item one purchase gives.
        int itemNumber = 0;
        CurrencyEnum currency = CurrencyEnum::游戏币;
        // 0 is free.
        int price = 0;
        bool canBuy = false;
        // When the offer ends (a UTC instant); none: no end.
        std::optional<platform::DateTime> date;
        // Present exactly when the currency is 金钱.
        std::optional<Recharge> recharge;

        // None without an end; else the whole seconds left, truncated, and 0 once the end has come.
        std::optional<int> residueSeconds() const;
        // None clears the end; n sets it to now plus n seconds.
        void residueSeconds(std::optional<int> seconds);
    };

    // Null where the server marked the shelf as empty (shelvesIndex -1), in the server-driven stores.
    using Commodities = std::vector<std::shared_ptr<StoreCommodity>>;

    // One server-driven store.
    class StoreData {
    public:
        // An empty list whose ends are now: the first read asks the server.
        explicit StoreData(StoreID storeId_);

        // Asks the server for the list when the copy has expired (see the top of the file).
        void Update();
        // Takes a list the server sent for this store; it stays valid for the list's expiryDate seconds
        // (999999 without them).
        void RecvData(const Msgs::ResListOfStoreCommodity& res);

        StoreID storeId;
        Commodities commoditys;
        // When the current shelves end (the daily store counts down to it).
        platform::DateTime refreshDate;
        // From when the next read asks the server again.
        platform::DateTime expiryDate;
        // Kept as the server sent it; nothing reads it.
        std::optional<int> residueBuyCount;
    };

    // (store id) after a store's list was replaced.
    static ListenEvent<StoreID>& listOfStoreCommodityUpdateEvent();
    // (result, store id, item id received, number received) for every purchase reply.
    static ListenEvent<bool, StoreID, int, int>& buyResultEvent();

    // The two store tables; nullptr (logged once) when the table did not load, and its store then
    // starts empty.
    static const Csv<RechargeStoreCommodity>* rechargeStoreConfig();
    static const Csv<Commodity>* gameStoreConfig();

    // The recharge list (no request on read).
    static const Commodities& rechargeStoreCommodities();
    static void rechargeStoreCommodities(Commodities commodities);

    static StoreData& gameStoreData();
    static StoreData& magicBoxStoreData();
    static StoreData& dailyStoreData();
    static StoreData& gameCurrencyStoreData();
    // Each runs Update of its store first, then gives its current list.
    static const Commodities& gameStoreCommodities();
    static const Commodities& magicBoxStoreCommodities();
    static const Commodities& dailyStoreCommodities();
    static const Commodities& gameCurrencyStoreCommodities();
    // Whole seconds until the daily store's shelves end, truncated, never below 0; asks nothing.
    static int dailyStoreRefreshCountdown();

    static const Commodities& activityStoreCommodities();
    // The version of the activity list last received.
    static int activityStoreVersion();
    // Whether the store tab shows its red dot; setting it also stores 1 or 0 under
    // "activityStoreShowRedDot".
    static bool activityStoreShowRedDot();
    static void activityStoreShowRedDot(bool show);

    // The first recharge shelf selling the item, or nullptr.
    static std::shared_ptr<StoreCommodity> FindRechargeStoreCommodity(int itemId);

    struct GameCurrencyConversion {
        bool convertToGameCurrency = false;
        int convertGameCurrencyNumber = 0;
    };
    // For an item the inventory holds (number above 0) that the game-store table sells: the first such
    // row's price per item (integer division). A row that gives no items converts nothing (warned of).
    static GameCurrencyConversion ConvertToGameCurrency(int itemId);

    // Binds the store's handlers to their slots (after Msg::Init).
    static void BindHandlers();
    static void HandleResListOfStoreCommodity(const std::shared_ptr<Msg>& msg);
    static void HandleResListOfActivityStoreCommodity(const std::shared_ptr<Msg>& msg);
    static void HandleResBuyStoreCommodity(const std::shared_ptr<Msg>& msg);

    // Tests and tools: forgets the stores and their listeners; the next use builds them again.
    static void ResetForTests();
};
