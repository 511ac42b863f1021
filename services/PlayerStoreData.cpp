/*
 * Holds the stores' lists in one lazily built state object and turns two data tables and the
 * server's messages into shelves. Every accessor goes through State(), whose first call runs Build
 * to fill the recharge and game lists from their tables. For the four server-driven stores,
 * reading a list runs Update, which may send a request; the reply comes back through
 * HandleResListOfStoreCommodity into RecvData, and then the update event fires. The recharge and
 * activity lists are replaced as messages arrive, without a request from here, and purchase
 * replies are only passed on to listeners. Replies can reach this code only once BindHandlers has
 * run.
 */
#include "services/PlayerStoreData.h"

#include "engine/Engine.h"
#include "foundation/Util.h"
#include "net/NetworkClient.h"
#include "net/messages/MsgHandle.h"
#include "net/messages/PlayerStateMsgs.h"
#include "services/HandlerMessage.h"
#include "services/PlayerPackageData.h"

#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

using StoreCommodity = PlayerStoreData::StoreCommodity;
using StoreData = PlayerStoreData::StoreData;
using Commodities = PlayerStoreData::Commodities;

platform::DateTime Now() {
    return platform::DateTime::UtcNow();
}

// The cast makes the product 64-bit, since seconds counted in ticks soon pass the range of an int.
// Negative seconds give an instant before the given one.
platform::DateTime SecondsAfter(const platform::DateTime& instant, int seconds) {
    return instant.AddTicks(static_cast<std::int64_t>(seconds) * platform::TimeSpan::TicksPerSecond);
}

// Whole seconds from `from` to `to`, truncated toward zero, 0 when not positive.
int WholeSecondsUntil(const platform::DateTime& to, const platform::DateTime& from) {
    // The division drops the fraction: 2.9 s left reads as 2, and 0.9 s left already reads as 0
    // although the instant is still to come.
    const std::int64_t seconds = (to - from).Ticks() / platform::TimeSpan::TicksPerSecond;
    if (seconds <= 0) {
        return 0;
    }
    return seconds > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                     : static_cast<int>(seconds);
}

// Kept apart from Stores, so building or dropping the stores leaves the event objects, and
// references to them, in place.
struct Events {
    ListenEvent<StoreID> listUpdate;
    ListenEvent<bool, StoreID, int, int> buyResult;
};

Events& TheEvents() {
    static Events events;
    return events;
}

// The whole state that ResetForTests drops at once. Shelves hold copies of their table rows'
// values, so replacing a list does not touch the tables.
struct Stores {
    // In the order the stores are made.
    StoreData game{StoreID::游戏商店};
    StoreData magicBox{StoreID::宝箱商店};
    StoreData daily{StoreID::日常商店};
    StoreData gameCurrency{StoreID::游戏币商店};
    Commodities activity;
    int activityVersion = 0;
    bool activityShowRedDot = false;
    // Both tables stay loaded after Build: the config getters hand out pointers to them, and
    // ConvertToGameCurrency searches the game table.
    std::unique_ptr<const Csv<RechargeStoreCommodity>> rechargeConfig;
    std::unique_ptr<const Csv<Commodity>> gameConfig;
    Commodities recharge;
};

// Separate from State() so that ResetForTests can empty the slot without first building the
// stores.
std::unique_ptr<Stores>& Slot() {
    static std::unique_ptr<Stores> stores;
    return stores;
}

// A store table, or nullptr (logged) when it does not load: its store then starts empty and the rest of
// the stores work.
template <typename Row>
std::unique_ptr<const Csv<Row>> LoadTable() {
    // The exception must end here. If it left Build, the slot would stay empty and every later use
    // would try the load again and fail; as it is, the failure is logged once and the null table
    // is kept.
    try {
        return std::make_unique<const Csv<Row>>(Row::kFileName);
    } catch (const std::exception& e) {
        Util::LogError("PlayerStoreData: 商店表" + std::string(Row::kFileName) + "无法读取: " + e.what());
        return nullptr;
    }
}

std::unique_ptr<Stores> Build() {
    auto stores = std::make_unique<Stores>();
    stores->rechargeConfig = LoadTable<RechargeStoreCommodity>();
    if (stores->rechargeConfig) {
        // The table has its currency fixed to 金钱 here, so every shelf made from it gets a
        // Recharge.
        for (const RechargeStoreCommodity& row : stores->rechargeConfig->lines()) {
            stores->recharge.push_back(
                StoreCommodity::FromTable(StoreID::充值商店, row, CurrencyEnum::金钱, row.alreadyBought()));
        }
    }
    stores->gameConfig = LoadTable<Commodity>();
    if (stores->gameConfig) {
        // These rows are a starting list. The store's expiryDate is still its construction time,
        // so the first read returns them and also asks the server for the current list.
        for (const Commodity& row : stores->gameConfig->lines()) {
            stores->game.commoditys.push_back(
                StoreCommodity::FromTable(StoreID::游戏商店, row, row.currency(), row.alreadyBought()));
        }
    }
    return stores;
}

// The slot is filled only after Build has returned, so nothing called from Build may use State():
// it would find the slot empty and build again without end. The reference is valid until
// ResetForTests.
Stores& State() {
    std::unique_ptr<Stores>& slot = Slot();
    if (!slot) {
        slot = Build();
    }
    return *slot;
}

// Callers must handle nullptr; `where` only names the caller in the log.
engine::PlayerPrefs* Prefs(std::string_view where) {
    if (engine::Engine* running = engine::Engine::TryCurrent()) {
        return &running->GetPlayerPrefs();
    }
    Util::LogError("PlayerStoreData." + std::string(where) + ": no running engine");
    return nullptr;
}

// An id without a name is written as its number, so the error text still tells which store it was.
std::string StoreName(StoreID storeId) {
    const std::string_view name = StoreIDName(storeId);
    return name.empty() ? std::to_string(static_cast<std::int32_t>(storeId)) : std::string(name);
}

// The shelves of a message list, in order. With `emptyShelvesAsNull` every shelf the server marked empty
// (-1) is a null entry; without it such a shelf is an ordinary one. (An entry that is no record at all,
// which only a message made in the process can hold, is an empty shelf or left out.)
Commodities ShelvesOf(const std::optional<std::vector<std::shared_ptr<Msgs::StoreCommodity>>>& entries,
                      bool emptyShelvesAsNull) {
    // A missing list gives an empty one. For entries with indices 0, -1, 2 the result has three
    // places either way: with `emptyShelvesAsNull` the middle one is null, so positions are kept,
    // and without it the middle one is a shelf whose index is -1.
    Commodities shelves;
    if (!entries) {
        return shelves;
    }
    shelves.reserve(entries->size());
    for (const auto& entry : *entries) {
        if (entry == nullptr && !emptyShelvesAsNull) {
            continue;
        }
        if (entry == nullptr || (emptyShelvesAsNull && entry->shelvesIndex == -1)) {
            shelves.push_back(nullptr);
        } else {
            shelves.push_back(StoreCommodity::FromMessage(*entry));
        }
    }
    return shelves;
}

} // namespace

// ---- shelves ---------------------------------------------------------------------------------------

PlayerStoreData::StoreCommodity::Recharge::Recharge(int shelvesIndex, int price)
    : mShelvesIndex(shelvesIndex)
    , mPrice(std::to_string(price)) {}

// The cached product is mutable so that a const read can fill it. The returned reference points
// into this object and must not outlive it.
const std::optional<IAProduct>& PlayerStoreData::StoreCommodity::Recharge::iAProduct() const {
    if (!mIAProduct) {
        mIAProduct = IAProduct::GetIAProductByDiamondStoreShelvesIndex(mShelvesIndex);
    }
    return mIAProduct;
}

std::string PlayerStoreData::StoreCommodity::Recharge::price() const {
    const auto& product = iAProduct();
    return product ? product->price : mPrice;
}

std::string PlayerStoreData::StoreCommodity::Recharge::priceSymbol() const {
    const auto& product = iAProduct();
    return product ? product->priceSymbol : std::string(kDefaultPriceSymbol);
}

// The remaining seconds count from this call, so it has to run when the message arrives;
// converting a stored message later would move the offer's end back by the delay.
std::shared_ptr<StoreCommodity>
PlayerStoreData::StoreCommodity::FromMessage(const Msgs::StoreCommodity& entry) {
    auto shelf = std::make_shared<StoreCommodity>();
    shelf->storeId = entry.storeId;
    shelf->shelvesIndex = entry.shelvesIndex;
    shelf->itemId = entry.itemId;
    shelf->itemNumber = entry.itemNumber;
    shelf->currency = entry.currency;
    shelf->price = entry.price;
    shelf->residueSeconds(entry.residueSeconds);
    shelf->canBuy = !entry.alreadyBought;
    // `recharge` is set from the currency only here and in FromTable. Code that changes a shelf's
    // currency afterwards must set or clear `recharge` as well.
    if (entry.currency == CurrencyEnum::金钱) {
        shelf->recharge.emplace(entry.shelvesIndex, entry.price);
    }
    return shelf;
}

std::shared_ptr<StoreCommodity> PlayerStoreData::StoreCommodity::FromTable(StoreID storeId,
                                                                           const ICommodity& row,
                                                                           CurrencyEnum currency,
                                                                           bool alreadyBought) {
    auto shelf = std::make_shared<StoreCommodity>();
    shelf->storeId = storeId;
    shelf->shelvesIndex = row.shelvesIndex();
    shelf->itemId = row.itemId();
    shelf->itemNumber = row.itemNumber();
    shelf->currency = currency;
    shelf->price = row.price();
    shelf->canBuy = !alreadyBought;
    if (currency == CurrencyEnum::金钱) {
        shelf->recharge.emplace(row.shelvesIndex(), row.price());
    }
    return shelf;
}

// The end of an offer changes nothing on the shelf: `canBuy` keeps its value when this reaches 0,
// so a caller that cares about the end must check both.
std::optional<int> PlayerStoreData::StoreCommodity::residueSeconds() const {
    if (!date) {
        return std::nullopt;
    }
    return WholeSecondsUntil(*date, Now());
}

// Because reading truncates, a value set to 60 and read 0.3 s later gives 59.
void PlayerStoreData::StoreCommodity::residueSeconds(std::optional<int> seconds) {
    if (seconds) {
        date = SecondsAfter(Now(), *seconds);
    } else {
        date.reset();
    }
}

// ---- server-driven stores --------------------------------------------------------------------------

PlayerStoreData::StoreData::StoreData(StoreID storeId_)
    : storeId(storeId_)
    , refreshDate(Now())
    , expiryDate(refreshDate) {}

// `expiryDate` serves both as the end of the copy and as the timer between requests. Say it passed
// and a read comes at second 100: a sent request moves it to 110, so reads before then ask
// nothing; a reply at 103 valid for 300 s moves it to 403. Had the request not gone out, it would
// be 101.
void PlayerStoreData::StoreData::Update() {
    const platform::DateTime now = Now();
    if (now < expiryDate) {
        return;
    }
    // A request that cannot go out (no connected main-server link, or a failure while sending) is
    // not logged: a screen reads its store every frame. It may go again a second later.
    bool sent = false;
    // Whatever is thrown here is caught, so a list getter still returns its list when the network
    // fails.
    try {
        if (NetworkClient::IsTcpConnected()) {
            NetworkClient::Send(std::make_shared<Msgs::ReqListOfStoreCommodity>(storeId));
            sent = true;
        }
    } catch (...) {
        sent = false;
    }
    expiryDate = SecondsAfter(now, sent ? kRequestSpacingSeconds : kRetrySeconds);
}

void PlayerStoreData::StoreData::RecvData(const Msgs::ResListOfStoreCommodity& res) {
    // Everything is worked out before anything is replaced, so a failure leaves the old copy whole.
    Commodities shelves = ShelvesOf(res.commoditys, true);
    // Without an end time the list lasts 999999 s, about 11.5 days. A value of 0 or less leaves
    // the copy already expired, so the next read asks again.
    const platform::DateTime end = SecondsAfter(Now(), res.expiryDate.value_or(kNoExpirySeconds));
    commoditys = std::move(shelves);
    expiryDate = end;
    refreshDate = end;
    residueBuyCount = res.residueBuyCount;
}

// ---- the stores ------------------------------------------------------------------------------------

ListenEvent<StoreID>& PlayerStoreData::listOfStoreCommodityUpdateEvent() {
    // Called only to build the stores; the event itself lives outside them.
    State();
    return TheEvents().listUpdate;
}

ListenEvent<bool, StoreID, int, int>& PlayerStoreData::buyResultEvent() {
    State();
    return TheEvents().buyResult;
}

const Csv<RechargeStoreCommodity>* PlayerStoreData::rechargeStoreConfig() {
    return State().rechargeConfig.get();
}

const Csv<Commodity>* PlayerStoreData::gameStoreConfig() {
    return State().gameConfig.get();
}

const Commodities& PlayerStoreData::rechargeStoreCommodities() {
    return State().recharge;
}

// Replaces the list without firing the update event, unlike a list from the server.
void PlayerStoreData::rechargeStoreCommodities(Commodities commodities) {
    State().recharge = std::move(commodities);
}

// This and the three getters below give the store as it is, without running Update, so reading
// through them sends no request.
StoreData& PlayerStoreData::gameStoreData() {
    return State().game;
}
StoreData& PlayerStoreData::magicBoxStoreData() {
    return State().magicBox;
}
StoreData& PlayerStoreData::dailyStoreData() {
    return State().daily;
}
StoreData& PlayerStoreData::gameCurrencyStoreData() {
    return State().gameCurrency;
}

// Update itself replaces no list, so an expired one is still returned; the new one comes with the
// reply. The reference is to the store's own vector, whose contents change when RecvData runs, so
// a caller that keeps shelves should copy the shared pointers.
const Commodities& PlayerStoreData::gameStoreCommodities() {
    StoreData& store = gameStoreData();
    store.Update();
    return store.commoditys;
}
const Commodities& PlayerStoreData::magicBoxStoreCommodities() {
    StoreData& store = magicBoxStoreData();
    store.Update();
    return store.commoditys;
}
const Commodities& PlayerStoreData::dailyStoreCommodities() {
    StoreData& store = dailyStoreData();
    store.Update();
    return store.commoditys;
}
const Commodities& PlayerStoreData::gameCurrencyStoreCommodities() {
    StoreData& store = gameCurrencyStoreData();
    store.Update();
    return store.commoditys;
}

// Counts to `refreshDate` because Update moves `expiryDate` ahead when it asks the server;
// counting to that one would jump from 0 back up to 10 while the reply is awaited.
int PlayerStoreData::dailyStoreRefreshCountdown() {
    return WholeSecondsUntil(dailyStoreData().refreshDate, Now());
}

const Commodities& PlayerStoreData::activityStoreCommodities() {
    return State().activity;
}

int PlayerStoreData::activityStoreVersion() {
    return State().activityVersion;
}

bool PlayerStoreData::activityStoreShowRedDot() {
    return State().activityShowRedDot;
}

// The value in memory is set first, so the dot follows `show` even without preferences; only the
// stored copy is then missing.
void PlayerStoreData::activityStoreShowRedDot(bool show) {
    State().activityShowRedDot = show;
    if (engine::PlayerPrefs* prefs = Prefs("activityStoreShowRedDot")) {
        prefs->SetInt(kActivityStoreShowRedDotKey, show ? 1 : 0);
    }
}

// Lists built from the table or a message have no null entries here, but the setter accepts a list
// that does, hence the check. With several shelves for one item the first wins.
std::shared_ptr<StoreCommodity> PlayerStoreData::FindRechargeStoreCommodity(int itemId) {
    for (const auto& shelf : rechargeStoreCommodities()) {
        if (shelf != nullptr && shelf->itemId == itemId) {
            return shelf;
        }
    }
    return nullptr;
}

// Every refusal returns the default result, false and 0. The price comes from the loaded table and
// not from the game store's current list, so a list from the server does not change the
// conversion.
PlayerStoreData::GameCurrencyConversion PlayerStoreData::ConvertToGameCurrency(int itemId) {
    GameCurrencyConversion conversion;
    const PlayerPackageData::ItemData* held = PlayerPackageData::GetItemData(itemId);
    const Csv<Commodity>* table = gameStoreConfig();
    if (held == nullptr || held->number <= 0 || table == nullptr) {
        return conversion;
    }
    const Commodity* row = table->Find([itemId](const Commodity& line) { return line.itemId() == itemId; });
    if (row == nullptr) {
        return conversion;
    }
    // Keeps the division below from dividing by zero and a negative amount from giving a negative
    // price.
    if (row->itemNumber() <= 0) {
        Util::LogWarning("PlayerStoreData.ConvertToGameCurrency: 游戏商店第" +
                         std::to_string(row->shelvesIndex()) + "行的数量为" +
                         std::to_string(row->itemNumber()) + "，物品" + std::to_string(itemId) +
                         "不折算游戏币");
        return conversion;
    }
    conversion.convertToGameCurrency = true;
    // A price of 100 for 3 items gives 33 each. A price of 2 for 5 items gives 0, with the flag
    // still true.
    conversion.convertGameCurrencyNumber = row->price() / row->itemNumber();
    return conversion;
}

// ---- handlers --------------------------------------------------------------------------------------

void PlayerStoreData::BindHandlers() {
    MsgHandle::Bind("PlayerStoreData.HandleResListOfStoreCommodity",
                    &PlayerStoreData::HandleResListOfStoreCommodity);
    MsgHandle::Bind("PlayerStoreData.HandleResListOfActivityStoreCommodity",
                    &PlayerStoreData::HandleResListOfActivityStoreCommodity);
    MsgHandle::Bind("PlayerStoreData.HandleResBuyStoreCommodity",
                    &PlayerStoreData::HandleResBuyStoreCommodity);
}

void PlayerStoreData::HandleResListOfStoreCommodity(const std::shared_ptr<Msg>& msg) {
    const auto res =
        HandlerMessage<Msgs::ResListOfStoreCommodity>(msg, "PlayerStoreData.HandleResListOfStoreCommodity");
    if (!res) {
        return;
    }
    Stores& stores = State();
    // 活动商店 has no case because its list comes in a message of its own; here it would end in the
    // default branch.
    switch (res->storeId) {
    case StoreID::游戏商店:
        stores.game.RecvData(*res);
        break;
    case StoreID::日常商店:
        stores.daily.RecvData(*res);
        break;
    case StoreID::宝箱商店:
        stores.magicBox.RecvData(*res);
        break;
    case StoreID::游戏币商店:
        stores.gameCurrency.RecvData(*res);
        break;
    case StoreID::充值商店:
        // Empty shelves stay ordinary entries here; the list's end and residue count are not used.
        stores.recharge = ShelvesOf(res->commoditys, false);
        break;
    default:
        // Ends the handler; the dispatch logs it and nothing has changed.
        throw std::runtime_error("未处理的商店商品列表" + StoreName(res->storeId));
    }
    // Fired after the list is in place, so a listener that reads the store sees the new shelves.
    TheEvents().listUpdate.Fire(res->storeId);
}

void PlayerStoreData::HandleResListOfActivityStoreCommodity(const std::shared_ptr<Msg>& msg) {
    const auto res = HandlerMessage<Msgs::ResListOfActivityStoreCommodity>(
        msg, "PlayerStoreData.HandleResListOfActivityStoreCommodity");
    if (!res) {
        return;
    }
    Stores& stores = State();
    // Built before the version is stored, so a failure here leaves the old version and list
    // together.
    Commodities shelves = ShelvesOf(res->commoditys, false);
    stores.activityVersion = res->version;
    stores.activity = std::move(shelves);

    // The dot depends on the version seen last. With 3 stored, a push of version 3 takes the dot
    // from the preferences, shown if nothing is stored; a push of version 4 shows it and stores 4.
    // Without preferences it is shown on each push that has shelves.
    if (!stores.activity.empty()) {
        engine::PlayerPrefs* prefs = Prefs("HandleResListOfActivityStoreCommodity");
        const int storedVersion = prefs != nullptr ? prefs->GetInt(kActivityStoreVersionKey, -1) : -1;
        if (prefs != nullptr && storedVersion == res->version) {
            // The same activity as before: the player's dismissal of the dot stands.
            stores.activityShowRedDot = prefs->GetInt(kActivityStoreShowRedDotKey, 1) == 1;
        } else {
            activityStoreShowRedDot(true);
            if (prefs != nullptr) {
                prefs->SetInt(kActivityStoreVersionKey, res->version);
            }
        }
    } else {
        // An empty list also stores 0 for the dot but leaves the stored version alone, so the same
        // version coming back with shelves reads that 0 and stays without a dot.
        activityStoreShowRedDot(false);
    }
    TheEvents().listUpdate.Fire(StoreID::活动商店);
}

// Changes no shelf: `canBuy` stays as it was until a new list arrives. Failed purchases are passed
// on too, so listeners must look at the result first.
void PlayerStoreData::HandleResBuyStoreCommodity(const std::shared_ptr<Msg>& msg) {
    const auto res =
        HandlerMessage<Msgs::ResBuyStoreCommodity>(msg, "PlayerStoreData.HandleResBuyStoreCommodity");
    if (!res) {
        return;
    }
    buyResultEvent().Fire(res->result, res->storeId, res->fetchItemID, res->fetchItemNumber);
}

// References and pointers taken from the stores are invalid after this, while those to the two
// events stay valid with their listeners gone. The preferences are not touched, so the stored
// activity version and dot carry over.
void PlayerStoreData::ResetForTests() {
    Slot().reset();
    Events& events = TheEvents();
    events.listUpdate.Clear();
    events.buyResult.Clear();
}
