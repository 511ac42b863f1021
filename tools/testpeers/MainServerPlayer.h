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
#include "gamedata/ItemCategory.h"
#include "gamedata/StoreID.h"
#include "net/messages/MailTaskMsgs.h"
#include "net/messages/PlayerData.h"
#include "tools/testpeers/MainServerPeer.h"

#include <cstdint>
#include <functional>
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
        int level = 1;
        int exp = 0;
        int passwordCard = 0;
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

    // The account as it stands (its unit lists left empty), and the player's data with the balances.
    Account Snapshot() const;
    PlayerData Data() const;
    // Changes the balances and the inventory in one step, under the account's lock; answers the messages
    // that bring a client up to date.
    using Change = std::function<void(PlayerData& balances, std::map<int, int>& items)>;
    std::vector<std::shared_ptr<Msg>> Apply(const Change& change);
    // --- mail, daily tasks, the player's name and bindings (MainServerPlayerMail.cpp,
    // MainServerPlayerTasks.cpp, MainServerPlayerAccount.cpp) ---
    // The player's level, as the balances carry it.
    void SetLevel(int level);

    // The mailbox: answered on ReqFetchMails (newest first as given); ReqReadMail marks read;
    // ReqFetchMailItems grants a mail's items once (balances and inventory, CmdFetchMailItems, the new
    // mailbox).
    void SetMails(std::vector<Msgs::MailData> mails);
    std::vector<Msgs::MailData> Mails() const;
    // Puts `mail` at the top of the mailbox; answers the new mailbox (ResFetchMails) to push.
    std::shared_ptr<Msg> AddMail(Msgs::MailData mail);
    Msgs::MailData::State MailState(const std::string& mailId) const;
    void ServeMail(MainServerPeer& peer);

    // The daily tasks: a finished task's reward grants its items and points and empties its slot
    // (balances and inventory, CmdDailyTaskReward, CmdDailyTaskData); the points box is granted when the
    // points reach the need (balances, CmdDailyTaskData, CmdOpenMagicBoxResult); a fast finish completes
    // the task while finishes are left (CmdDailyTaskData).
    struct DailyTasks {
        int currentIntegral = 0;
        int needIntegral = 30;
        int integralMagicBoxId = 5001;
        int fastFinishTaskCount = 0;
        int resetSeconds = 3600;
        std::vector<Msgs::DailyTaskItemData> tasks;
    };
    void SetDailyTasks(DailyTasks tasks);
    DailyTasks GetDailyTasks() const;
    std::shared_ptr<Msg> DailyTaskMessage() const;
    void ServeTasks(MainServerPeer& peer);

    // The account: a rename is refused with 名字已被占用 for a name in `takenNames`, else accepted
    // (CmdIsRenamed, ResRename); the device link hands out `authCode` and gives `deviceKey` for it (an
    // empty key for any other code); a phone binding accepts `checksum` for the number asked, naming
    // `phonePlayerName` (with `phoneKey`) as the player already bound to it when set; a Google binding
    // is answered with `googleKey`, `googleRelogin`.
    struct AccountService {
        std::vector<std::string> takenNames;
        std::string authCode = "AB12CD";
        int authCodeSeconds = 600;
        std::string deviceKey = "device-key-2";
        bool deviceRelogin = true;
        std::string checksum = "123456";
        std::string phonePlayerName;
        std::string phoneKey = "phone-key-2";
        std::string googleKey = "google-key-2";
        bool googleRelogin = true;
        // Where the codes a player types are said (in place of the text message a server sends to the
        // phone, and beside the old device's screen): empty, nowhere.
        std::function<void(const std::string& line)> sayCode;
        // Called, without the account's lock, when a phone is bound to this player (no other player
        // named): answers what goes out after the reply (a reward mail's new mailbox); empty, nothing.
        std::function<std::vector<std::shared_ptr<Msg>>(const std::string& phoneNumber)> phoneBound;
    };
    void SetAccountService(AccountService service);
    void ServeAccount(MainServerPeer& peer);

    // ---- reward boxes (MainServerPlayerBoxes.cpp) ----
    // The box row, answered on ReqUnlockMagicBox (the running unlock finished for diamonds, the later
    // boxes moved up by the time saved) and ReqOpenMagicBox (a ready box opened for password cards, its
    // contents added): the balances first, then the opening's result, then the new row. A refused request
    // (no running unlock, too few diamonds or cards, no ready box there) is logged and answered with the
    // row as it stands, as a server would push its state. Remaining times run on the platform clock.
    using BoxContents = std::vector<std::pair<int, int>>; // (item id, number added), in order
    struct BoxAccount {
        int level = 1;
        int passwordCard = 0;
        std::vector<std::pair<int, int>> boxes; // (box id, remaining seconds from now)
        std::map<int, BoxContents> contents;    // what opening each box id gives
    };
    void SetBoxes(BoxAccount account);
    int passwordCard() const;
    // The row now: (box id, remaining seconds).
    std::vector<std::pair<int, int>> BoxRow() const;
    // The push of the row as it stands.
    std::shared_ptr<Msg> BoxRowMessage() const;
    // What opening a box that comes outside the row gives (a box bought in a store, the task points'
    // box), by box id; a box without an entry opens empty.
    void SetGiftBoxContents(std::map<int, BoxContents> contents);
    // Opens `count` boxes `boxId` given outside the row: their contents added, then the balances, the
    // inventory and the opening's result (CmdOpenMagicBoxResult) to send.
    std::vector<std::shared_ptr<Msg>> OpenGiftBox(int boxId, int count = 1);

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
    std::optional<int> StoreExpiry(StoreID storeId) const;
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
    void NoteCategoriesLocked(const std::vector<Shelf>& shelves);
    void MakeStoresLocked();
    std::shared_ptr<Msg> StoreListLocked(StoreID storeId) const;

    std::map<StoreID, std::vector<Shelf>> mStores;
    std::map<StoreID, std::optional<int>> mStoreExpiry;
    std::vector<Order> mOrders;
    std::vector<Order> mPrepared;
    bool mStoresMade = false;
    std::map<int, ItemCategory> mCategories; // of every item a shelf sells

private:
    struct BoxSlot {
        int boxId = 0;
        std::int64_t unlockDoneTicks = 0; // UTC
    };
    void ServeBoxes(MainServerPeer& peer);
    MainServerPeer::Answer OpenBox(int index);
    MainServerPeer::Answer UnlockBox();
    std::shared_ptr<Msg> BoxRowLocked() const;
    std::shared_ptr<Msg> OpenGiftBoxLocked(int boxId, int count);
    // A box id's row of the unlock table, read when the row is set (the peer's thread reads no table).
    struct BoxRule {
        int unlockSeconds = 0;
        int passwordCards = 0;
        int oneDiamondSeconds = 0;
    };
    struct Gain {
        int itemId = 0;
        int add = 0;
        int category = 0; // ItemCategory; -1 when the item table lacks it
    };
    std::vector<BoxSlot> mBoxes;
    std::map<int, BoxRule> mBoxRules;
    std::map<int, std::vector<Gain>> mBoxGains;
    std::map<int, std::vector<Gain>> mGiftGains;
    static std::map<int, std::vector<Gain>> GainsOf(const std::map<int, BoxContents>& contents);
    // Adds `gains` `count` times; answers what each gain was and added.
    std::vector<std::shared_ptr<Msgs::CmdOpenMagicBoxResult::ItemInfo>>
    AddGainsLocked(const std::vector<Gain>& gains, int count);
    // ---- end of reward boxes ----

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

    // --- mail, daily tasks, the player's name and bindings ---
    // Adds granted items to the balances and the inventory; the lock is held.
    void GrantLocked(const std::vector<std::pair<std::int32_t, std::int32_t>>& items);
    std::shared_ptr<Msg> MailListLocked() const;
    std::shared_ptr<Msg> DailyTaskLocked() const;
    MainServerPeer::Answer FetchMailItems(const std::string& mailId);
    MainServerPeer::Answer FetchTaskReward(int taskId);
    MainServerPeer::Answer FetchIntegralBox();
    MainServerPeer::Answer FastFinish(int taskId);

    std::vector<Msgs::MailData> mMails;
    DailyTasks mTasks;
    AccountService mAccount;
    std::string mPhoneNumber;
};

} // namespace testpeers
