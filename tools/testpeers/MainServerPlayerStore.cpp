/*
 * Keeps a player's stores: shelves are filled from the commodity tables, listed to the client,
 * sold for the player's balances, or ordered through a payment prepurchase. A plain purchase
 * checks the shelf, takes the price, marks and credits the goods and answers with the new state in
 * one step. A prepurchase only queues an order, and CompleteOrder later credits it and pushes the
 * result. Shelves, balances, categories and orders share mMutex, and the methods ending in Locked
 * expect the caller to hold it. The stores must be made before a purchase, since crediting relies
 * on the item categories recorded then.
 */
#include "foundation/Csv.h"
#include "foundation/Util.h"
#include "gamedata/ActivityStoreCommodity.h"
#include "gamedata/Commodity.h"
#include "gamedata/ItemCsv.h"
#include "gamedata/RechargeStoreCommodity.h"
#include "net/messages/MsgNo.h"
#include "net/messages/PlayerStateMsgs.h"
#include "tools/testpeers/MainServerPlayer.h"

#include <exception>

namespace testpeers {

namespace {

using Answer = MainServerPeer::Answer;
using Shelf = MainServerPlayer::Shelf;

constexpr int kDaySeconds = 86400;
// Two days, 172800 seconds. It is set on each activity shelf as its own remaining time, not on the
// store as a whole.
constexpr int kActivitySeconds = 2 * kDaySeconds;
// The daily store's fragment shelves (a page shows five cells side by side).
constexpr std::size_t kDailyFragments = 4;
constexpr std::string_view kActivityStoreFile = "PlayerData/Store/ActivityStore.csv";

// Loads a table and returns pointers to its rows in file order. A table that fails to load is
// logged and gives an empty list, so its store has no shelves while the others are still built.
// Each call parses the file anew and keeps another table.
template <typename Row>
std::vector<const Row*> Rows(std::string_view file) {
    // There is one list per row type. The tables sit behind unique_ptr, so growth of the vector
    // moves the pointers and not the tables the returned rows live in.
    static std::vector<std::unique_ptr<const Csv<Row>>> kept; // rows stay valid for the process
    try {
        kept.push_back(std::make_unique<const Csv<Row>>(file));
        std::vector<const Row*> rows;
        for (const Row& row : kept.back()->lines()) {
            rows.push_back(&row);
        }
        return rows;
    } catch (const std::exception& e) {
        Util::LogError("MainServerPlayer: store table " + std::string(file) + " did not load: " + e.what());
        return {};
    }
}

// Gives nullopt both for an item without data and for a lookup that throws; the exception is
// logged and goes no further.
std::optional<ItemCategory> CategoryOf(int itemId) {
    try {
        if (const ItemCsv::ItemData* item = ItemCsv::GetItemData(itemId)) {
            return item->category;
        }
    } catch (const std::exception& e) {
        Util::LogError(std::string("MainServerPlayer: ") + e.what());
    }
    return std::nullopt;
}

std::shared_ptr<Msgs::StoreCommodity> Entry(StoreID storeId, int index, const Shelf& shelf) {
    auto entry = std::make_shared<Msgs::StoreCommodity>();
    entry->storeId = storeId;
    // An empty shelf still takes its place in the list but carries index -1, so the shelves after
    // it keep the indexes that BuyShelf expects.
    entry->shelvesIndex = shelf.empty ? -1 : index;
    entry->itemId = shelf.itemId;
    entry->itemNumber = shelf.itemNumber;
    entry->currency = shelf.currency;
    entry->price = shelf.price;
    entry->alreadyBought = shelf.bought;
    entry->residueSeconds = shelf.residueSeconds;
    return entry;
}

// Builds a failed purchase answer. The two zeros stand where a successful answer carries the item
// id and number.
std::shared_ptr<Msgs::ResBuyStoreCommodity> Refusal(StoreID storeId, int shelvesIndex,
                                                    Msgs::BuyStoreCommodityFailCode code) {
    auto res = std::make_shared<Msgs::ResBuyStoreCommodity>(false, storeId, shelvesIndex, 0, 0);
    res->buyFailCode = code;
    return res;
}

} // namespace

// Fills the stores once per player; the caller holds mMutex.
void MainServerPlayer::MakeStoresLocked() {
    if (mStoresMade) {
        return;
    }
    // Set before the tables are read, so a table that failed to load is not tried again by a later
    // call.
    mStoresMade = true;
    std::vector<Shelf> recharge;
    for (const RechargeStoreCommodity* row :
         Rows<RechargeStoreCommodity>(RechargeStoreCommodity::kFileName)) {
        // Priced in 金钱, which BuyShelf refuses, so these shelves are delivered through Prepare and
        // CompleteOrder. Whether a shelf sells only once comes from the table.
        recharge.push_back({row->itemId(), row->itemNumber(), CurrencyEnum::金钱, row->price(),
                            row->只能购买一次(), false, std::nullopt, false});
    }
    std::vector<Shelf> activity;
    for (const ActivityStoreCommodity* row : Rows<ActivityStoreCommodity>(kActivityStoreFile)) {
        activity.push_back({row->itemId(), row->itemNumber(), row->currency(), row->price(), true, false,
                            kActivitySeconds, false});
    }
    std::vector<Shelf> boxes;
    std::vector<Shelf> daily;
    std::vector<Shelf> gameCurrency;
    // One table feeds three stores, split by item category. A row without a known category, or one
    // that fits no branch, such as a fifth fragment row, gets no shelf.
    for (const Commodity* row : Rows<Commodity>(Commodity::kFileName)) {
        const auto category = CategoryOf(row->itemId());
        const Shelf shelf{
            row->itemId(), row->itemNumber(), row->currency(), row->price(), false, false, std::nullopt,
            false};
        if (category == ItemCategory::宝箱) {
            boxes.push_back(shelf);
        } else if (category == ItemCategory::碎片 && daily.size() < kDailyFragments) {
            // Fragments sell once each, so the flag is set on a copy of the common shelf.
            Shelf once = shelf;
            once.once = true;
            daily.push_back(once);
        } else if (category == ItemCategory::游戏币 && row->currency() == CurrencyEnum::钻石) {
            // The table's row, with a smaller and a larger pack at the same rate.
            gameCurrency.push_back({row->itemId(), row->itemNumber() / 5, CurrencyEnum::钻石,
                                    row->price() / 5, false, false, std::nullopt, false});
            // A row of 500 for 50 gives three shelves in this order: 100 for 10, 500 for 50 and
            // 2000 for 200. The small pack uses integer division, so its rate is exact when number
            // and price are both multiples of five.
            gameCurrency.push_back(shelf);
            gameCurrency.push_back({row->itemId(), row->itemNumber() * 4, CurrencyEnum::钻石,
                                    row->price() * 4, false, false, std::nullopt, false});
        }
    }
    // A free shelf, price 0 and sold once, closes the daily store. With four fragments before it,
    // it has index 4 and fills the fifth cell of the page.
    daily.push_back({1, 500, CurrencyEnum::游戏币, 0, true, false, std::nullopt, false});
    mStores[StoreID::充值商店] = std::move(recharge);
    mStores[StoreID::活动商店] = std::move(activity);
    mStores[StoreID::宝箱商店] = std::move(boxes);
    mStores[StoreID::日常商店] = std::move(daily);
    mStores[StoreID::游戏币商店] = std::move(gameCurrency);
    // Only these two stores get an expiry here; the others are listed without one.
    mStoreExpiry[StoreID::日常商店] = kDaySeconds;
    mStoreExpiry[StoreID::宝箱商店] = kDaySeconds;
    // Reads the shelves from mStores because the local vectors have been moved from. Recording the
    // categories now spares purchases a table lookup.
    for (const auto& [store, shelves] : mStores) {
        NoteCategoriesLocked(shelves);
    }
}

// Makes the stores, then registers the handlers for listing, buying and the three kinds of
// prepurchase. The handlers capture this, so the player must outlive their use by the peer. A
// message that is not of the expected type gets no answer.
void MainServerPlayer::ServeStore(MainServerPeer& peer) {
    {
        // The tables are read here, on the caller's thread.
        std::lock_guard lock(mMutex);
        MakeStoresLocked();
    }
    peer.On(MsgNoNS::Game::ReqListOfStoreCommodity, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqListOfStoreCommodity>(msg);
        return req ? ListStore(req->storeId) : MainServerPeer::Silence();
    });
    peer.On(MsgNoNS::Game::ReqBuyStoreCommodity, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqBuyStoreCommodity>(msg);
        return req ? BuyShelf(req->storeId, req->shelvesIndex) : MainServerPeer::Silence();
    });
    // The order text is built from the shelf index, so shelf 3 gives "alipay-order-3".
    peer.On(MsgNoNS::Game::ReqAlipayPrepurchase, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqAlipayPrepurchase>(msg);
        return req ? Prepare(req->storeId, req->shelvesIndex,
                             std::make_shared<Msgs::ResAlipayPrepurchase>("alipay-order-" +
                                                                          std::to_string(req->shelvesIndex)))
                   : MainServerPeer::Silence();
    });
    peer.On(MsgNoNS::Game::ReqWXPayPrepurchase, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqWXPayPrepurchase>(msg);
        if (!req) {
            return MainServerPeer::Silence();
        }
        // The fields are fixed texts except prepayId, which ends in the shelf index so that a test
        // can tell orders apart.
        auto res = std::make_shared<Msgs::ResWXPayPrepurchase>();
        res->appId = "wx-app";
        res->partnerId = "wx-partner";
        res->package = "Sign=WXPay";
        res->noncestr = "wx-nonce";
        res->timestamp = "1700000000";
        res->prepayId = "wx-prepay-" + std::to_string(req->shelvesIndex);
        res->sign = "wx-sign";
        return Prepare(req->storeId, req->shelvesIndex, std::move(res));
    });
    peer.On(MsgNoNS::Game::ReqGooglePrepurchase, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqGooglePrepurchase>(msg);
        return req ? Prepare(
                         req->storeId, req->shelvesIndex,
                         std::make_shared<Msgs::ResGooglePrepurchase>(
                             true, "google-payload-" + std::to_string(req->shelvesIndex), "google-product"))
                   : MainServerPeer::Silence();
    });
}

void MainServerPlayer::SetStore(StoreID storeId, std::vector<Shelf> shelves,
                                std::optional<int> expirySeconds) {
    std::lock_guard lock(mMutex);
    // The stores are made first; otherwise a later first call of MakeStoresLocked would replace
    // the shelves set here with those of the tables.
    MakeStoresLocked();
    // Must come before the move below, which takes the shelves' contents away.
    NoteCategoriesLocked(shelves);
    mStores[storeId] = std::move(shelves);
    mStoreExpiry[storeId] = expirySeconds;
}

// Returns a copy, empty for a store that has not been set. It does not load the tables itself.
std::vector<MainServerPlayer::Shelf> MainServerPlayer::Store(StoreID storeId) const {
    std::lock_guard lock(mMutex);
    const auto found = mStores.find(storeId);
    return found != mStores.end() ? found->second : std::vector<Shelf>{};
}

// Gives nullopt both for an unknown store and for a known one without an expiry.
std::optional<int> MainServerPlayer::StoreExpiry(StoreID storeId) const {
    std::lock_guard lock(mMutex);
    const auto found = mStoreExpiry.find(storeId);
    return found != mStoreExpiry.end() ? found->second : std::nullopt;
}

int MainServerPlayer::doublePasswordCard() const {
    std::lock_guard lock(mMutex);
    return mBalances.mDoublePasswordCard;
}

// The record of all prepared orders, including those already completed: CompleteOrder removes from
// mOrders only.
std::vector<MainServerPlayer::Order> MainServerPlayer::PreparedOrders() const {
    std::lock_guard lock(mMutex);
    return mPrepared;
}

std::shared_ptr<Msg> MainServerPlayer::StoreList(StoreID storeId) const {
    std::lock_guard lock(mMutex);
    return StoreListLocked(storeId);
}

std::shared_ptr<Msg> MainServerPlayer::StoreListLocked(StoreID storeId) const {
    const auto found = mStores.find(storeId);
    // A named empty vector makes both branches below lvalues of one type, so shelves refers to the
    // stored vector without copying it.
    const std::vector<Shelf> none;
    const std::vector<Shelf>& shelves = found != mStores.end() ? found->second : none;
    // The activity store has a message of its own without a store expiry; the remaining time
    // travels in each entry instead.
    if (storeId == StoreID::活动商店) {
        auto res = std::make_shared<Msgs::ResListOfActivityStoreCommodity>(1);
        for (std::size_t i = 0; i < shelves.size(); ++i) {
            res->commoditys->push_back(Entry(storeId, static_cast<int>(i), shelves[i]));
        }
        return res;
    }
    const auto expiry = mStoreExpiry.find(storeId);
    auto res = std::make_shared<Msgs::ResListOfStoreCommodity>(
        storeId, expiry != mStoreExpiry.end() ? expiry->second : std::nullopt, std::nullopt);
    for (std::size_t i = 0; i < shelves.size(); ++i) {
        res->commoditys->push_back(Entry(storeId, static_cast<int>(i), shelves[i]));
    }
    return res;
}

Answer MainServerPlayer::ListStore(StoreID storeId) {
    std::lock_guard lock(mMutex);
    return MainServerPeer::Reply(StoreListLocked(storeId));
}

// An item without a known category adds nothing, and an entry recorded earlier stays. The caller
// holds mMutex.
void MainServerPlayer::NoteCategoriesLocked(const std::vector<Shelf>& shelves) {
    for (const Shelf& shelf : shelves) {
        if (const auto category = CategoryOf(shelf.itemId)) {
            mCategories[shelf.itemId] = *category;
        }
    }
}

// Adds goods to the balance or item count their category selects. It takes no lock, so the caller
// must hold mMutex.
void MainServerPlayer::Credit(int itemId, int number) {
    // The categories were read on the caller's thread when the shelves were set.
    const auto category = mCategories.find(itemId);
    // An item whose category was never recorded is treated as 广告, the case that credits nothing.
    switch (category != mCategories.end() ? category->second : ItemCategory::广告) {
    case ItemCategory::游戏币:
        mBalances.mGameCurrency += number;
        break;
    case ItemCategory::钻石:
        mBalances.mDiamond += number;
        break;
    case ItemCategory::密码卡:
        mBalances.mPasswordCard += number;
        break;
    case ItemCategory::双倍密码卡:
        mBalances.mDoublePasswordCard += number;
        break;
    case ItemCategory::广告:
        break;
    default:
        // Other items are counted by id; the first credit of an id starts from zero.
        mItems[itemId] += number;
        break;
    }
}

// Sells one shelf for 游戏币 or 钻石. Each refusal returns before anything is changed, so a failed
// purchase leaves balances and shelf as they were.
Answer MainServerPlayer::BuyShelf(StoreID storeId, int shelvesIndex) {
    std::lock_guard lock(mMutex);
    auto store = mStores.find(storeId);
    // The index is checked before it is used on the shelves. An empty shelf is refused like a
    // missing one, with the same code as a sold-out shelf.
    if (store == mStores.end() || shelvesIndex < 0 ||
        static_cast<std::size_t>(shelvesIndex) >= store->second.size() ||
        store->second[static_cast<std::size_t>(shelvesIndex)].empty) {
        Util::LogWarning("MainServerPlayer: purchase of an unknown shelf " + std::to_string(shelvesIndex));
        return MainServerPeer::Reply(Refusal(storeId, shelvesIndex, Msgs::BuyStoreCommodityFailCode::限购));
    }
    // A reference into mStores, so the bought mark set below stays in the store.
    Shelf& shelf = store->second[static_cast<std::size_t>(shelvesIndex)];
    if (shelf.bought) {
        return MainServerPeer::Reply(Refusal(storeId, shelvesIndex, Msgs::BuyStoreCommodityFailCode::限购));
    }
    switch (shelf.currency) {
    case CurrencyEnum::游戏币:
        if (mBalances.mGameCurrency < shelf.price) {
            return MainServerPeer::Reply(
                Refusal(storeId, shelvesIndex, Msgs::BuyStoreCommodityFailCode::游戏币不足));
        }
        mBalances.mGameCurrency -= shelf.price;
        break;
    case CurrencyEnum::钻石:
        // A balance equal to the price is enough: 30 buys a shelf priced 30 and leaves 0, while 29
        // is refused.
        if (mBalances.mDiamond < shelf.price) {
            return MainServerPeer::Reply(
                Refusal(storeId, shelvesIndex, Msgs::BuyStoreCommodityFailCode::钻石不足));
        }
        mBalances.mDiamond -= shelf.price;
        break;
    default:
        // Real money is never taken by a plain purchase (a server that sells it so has the switch on).
        return MainServerPeer::Reply(
            Refusal(storeId, shelvesIndex, Msgs::BuyStoreCommodityFailCode::金钱不足));
    }
    // Marked before StoreListLocked runs, so the list in the answer already shows the shelf as
    // sold. A shelf without the once flag stays on sale.
    shelf.bought = shelf.once;
    const auto category = mCategories.find(shelf.itemId);
    if (category != mCategories.end() && category->second == ItemCategory::宝箱) {
        // A reward box is opened as it is bought: its contents, not the box, go to the player.
        auto opened = OpenGiftBoxLocked(shelf.itemId, shelf.itemNumber);
        // The box was opened first, so the state AcceptAll puts in front is taken afterwards. The
        // opened box, the store list and the purchase result follow in that order.
        return AcceptAll({std::move(opened), StoreListLocked(storeId),
                          std::make_shared<Msgs::ResBuyStoreCommodity>(true, storeId, shelvesIndex,
                                                                       shelf.itemId, shelf.itemNumber)});
    }
    // Must precede AcceptAll, whose state messages would otherwise show the balances without the
    // goods.
    Credit(shelf.itemId, shelf.itemNumber);
    return AcceptAll({StoreListLocked(storeId),
                      std::make_shared<Msgs::ResBuyStoreCommodity>(true, storeId, shelvesIndex, shelf.itemId,
                                                                   shelf.itemNumber)});
}

// Queues the order and returns the given reply. The shelf is not checked and nothing is credited
// until CompleteOrder. mOrders is the queue still to deliver, mPrepared the lasting record.
Answer MainServerPlayer::Prepare(StoreID storeId, int shelvesIndex, std::shared_ptr<Msg> reply) {
    std::lock_guard lock(mMutex);
    mOrders.push_back({storeId, shelvesIndex});
    mPrepared.push_back({storeId, shelvesIndex});
    return MainServerPeer::Reply(std::move(reply));
}

// Delivers the oldest waiting order. It returns false when no order waits, when the order names no
// existing shelf, or when a push fails; in the last case the goods stay credited.
bool MainServerPlayer::CompleteOrder(MainServerPeer& peer) {
    // Filled under the lock and sent after it is released, so mMutex is not held while the peer
    // pushes.
    std::vector<std::shared_ptr<Msg>> pushes;
    {
        std::lock_guard lock(mMutex);
        if (mOrders.empty()) {
            return false;
        }
        const Order order = mOrders.front();
        // Taken off the queue before the shelf is looked up, so an order for a missing shelf does
        // not block the next one.
        mOrders.erase(mOrders.begin());
        auto store = mStores.find(order.storeId);
        if (store == mStores.end() || order.shelvesIndex < 0 ||
            static_cast<std::size_t>(order.shelvesIndex) >= store->second.size()) {
            return false;
        }
        Shelf& shelf = store->second[static_cast<std::size_t>(order.shelvesIndex)];
        // No balance is charged, unlike in BuyShelf, because the order stands for a payment made
        // elsewhere.
        Credit(shelf.itemId, shelf.itemNumber);
        shelf.bought = shelf.once;
        pushes = StateLocked();
        pushes.push_back(StoreListLocked(order.storeId));
    }
    bool pushed = true;
    for (const auto& msg : pushes) {
        // Push stands on the left so that it runs for every message; with the operands swapped,
        // one failure would skip the rest.
        pushed = peer.Push(msg) && pushed;
    }
    return pushed;
}

// Puts the player's current state ahead of the given messages. The caller holds mMutex and has
// finished its changes, since the state is read here.
Answer MainServerPlayer::AcceptAll(std::vector<std::shared_ptr<Msg>> more) const {
    Answer answer;
    answer.replies = StateLocked();
    for (auto& msg : more) {
        answer.replies.push_back(std::move(msg));
    }
    return answer;
}

} // namespace testpeers
