#pragma once

// MainServerPlayer: the account a loopback main server keeps for its player, so that the menus can be
// used end to end: balances and an inventory (hero and weapon levels, fragment counts), changed by the
// unlock, level-up and diamond-exchange requests as a server would, with the costs of the tables. An
// accepted request pushes the new balances (CmdSyncBaseAttrib) and the whole inventory (CmdPackageItems)
// before its reply; a refused one (unknown item, already owned, top level, too few fragments or too
// little currency) is logged and answered with silence, since its reply has no form for a failure.
//
// The tables are read when it is built, on the caller's thread; the answers run on the peer's thread
// and the state is guarded, so the test may read it at any time.

#include "gamedata/CurrencyEnum.h"
#include "gamedata/StoreID.h"
#include "net/messages/PlayerData.h"
#include "tools/testpeers/MainServerPeer.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testpeers {

class MainServerPlayer {
public:
    struct Account {
        int gameCurrency = 0;
        int diamond = 0;
        // Item id -> level of a hero or weapon (owned when above 0) or count of a fragment.
        std::map<int, int> items;
        // The hero and weapon item ids the server knows, with their level tables.
        std::vector<int> heroes;
        std::vector<int> weapons;
    };

    explicit MainServerPlayer(Account account);

    // Answers the unlock, level-up and exchange requests on `peer` from now on.
    void Serve(MainServerPeer& peer);

    int gameCurrency() const;
    int diamond() const;
    // The level of a hero or weapon, the count of a fragment; 0 when not held.
    int Item(int itemId) const;
    // The messages that would bring a client up to date: the balances, then the inventory.
    std::vector<std::shared_ptr<Msg>> StateMessages() const;

    // ---- the store (MainServerPlayerStore.cpp) ------------------------------------------------------
    // The stores' shelves, from the store tables at first use: the recharge store from RechargeStore.csv,
    // the activity store from ActivityStore.csv, the reward-box store from the boxes of GameStore.csv,
    // the game-currency store around its diamond row, the daily store from its fragment rows (each once
    // a day) with a free game-currency shelf. A list request is answered with the store's list; a
    // purchase with game currency or diamonds takes the price, gives the goods, pushes the balances, the
    // inventory and the store's new list, then the reply (a refused one is answered with its fail code);
    // a real-money order is prepared (its key or values made up) and paid only by CompleteOrder.
    struct Shelf {
        int itemId = 0;
        int itemNumber = 0;
        CurrencyEnum currency = CurrencyEnum::游戏币;
        int price = 0;
        // Sold once (then bought) or without limit.
        bool once = true;
        bool bought = false;
        std::optional<int> residueSeconds;
        // The server's empty shelf (index -1 on the wire).
        bool empty = false;
    };
    struct Order {
        StoreID storeId = StoreID::充值商店;
        int shelvesIndex = 0;
    };

    // Answers the store's requests on `peer` (called by Serve).
    void ServeStore(MainServerPeer& peer);
    // Replaces a store's shelves and the validity of its list in seconds (none: no end).
    void SetStore(StoreID storeId, std::vector<Shelf> shelves,
                  std::optional<int> expirySeconds = std::nullopt);
    std::vector<Shelf> Store(StoreID storeId) const;
    // Pays the oldest prepared real-money order: credits its goods and pushes the balances and the
    // inventory on `peer`. False when no order waits.
    bool CompleteOrder(MainServerPeer& peer);
    // The list of a store as the server sends it.
    std::shared_ptr<Msg> StoreList(StoreID storeId) const;
    int doublePasswordCard() const;
    std::vector<Order> PreparedOrders() const;

private:
    MainServerPeer::Answer ListStore(StoreID storeId);
    MainServerPeer::Answer BuyShelf(StoreID storeId, int shelvesIndex);
    MainServerPeer::Answer Prepare(StoreID storeId, int shelvesIndex, std::shared_ptr<Msg> reply);
    void Credit(int itemId, int number);
    void MakeStoresLocked();
    std::shared_ptr<Msg> StoreListLocked(StoreID storeId) const;

    std::map<StoreID, std::vector<Shelf>> mStores;
    std::map<StoreID, std::optional<int>> mStoreExpiry;
    std::vector<Order> mOrders;
    std::vector<Order> mPrepared;
    bool mStoresMade = false;

private:
    // What leaving a level costs; the last entry is the top level (no step beyond it).
    struct Step {
        int gameCurrency = 0;
        int fragments = 0;
    };
    struct Unit {
        bool hero = false;
        int fragmentId = 0;
        std::vector<Step> steps; // by level, from 0 (the unlock)
    };

    MainServerPeer::Answer Unlock(int itemId, bool hero);
    MainServerPeer::Answer Upgrade(int itemId, int addLevel, bool hero);
    MainServerPeer::Answer Exchange(int gameCurrency);
    // The balances and the inventory, then `reply`; the lock is held.
    MainServerPeer::Answer Accept(std::shared_ptr<Msg> reply) const;
    // The balances, the inventory, then `more` in order; the lock is held.
    MainServerPeer::Answer AcceptAll(std::vector<std::shared_ptr<Msg>> more) const;
    std::vector<std::shared_ptr<Msg>> StateLocked() const;

    mutable std::mutex mMutex;
    PlayerData mBalances;
    std::map<int, int> mItems;
    std::map<int, Unit> mUnits;
};

} // namespace testpeers
