/*
 * Plays the server's side of one account: it checks unlock, upgrade and exchange requests against
 * the game's tables and changes balances and items accordingly. The constructor turns the level
 * tables into per-unit cost steps, and Serve registers the handlers, which then run on the peer's
 * thread. An accepted request is answered with the full state followed by its response; a refused
 * one is logged, changes no balance and gets silence. One mutex guards balances and items, so a
 * test can read them while the peer is serving.
 */
#include "tools/testpeers/MainServerPlayer.h"

#include "foundation/Util.h"
#include "gamedata/DiamondExchangeGameCurrencyCsv.h"
#include "gamedata/FragmentCsv.h"
#include "gamedata/HeroLevelCsv.h"
#include "gamedata/WeaponLevelCsv.h"
#include "net/messages/MsgNo.h"
#include "net/messages/PlayerStateMsgs.h"

#include <exception>

namespace testpeers {

namespace {

using Answer = MainServerPeer::Answer;

// For example, "unlock hero", 12 and "already owned" give "MainServerPlayer: unlock hero 12
// refused: already owned". Exchange passes the amount asked as the number.
std::string Refused(std::string_view what, int itemId, std::string_view why) {
    return "MainServerPlayer: " + std::string(what) + " " + std::to_string(itemId) +
           " refused: " + std::string(why);
}

} // namespace

// Only the items are moved out of the account in the initializer; its other fields are still read
// in the body.
MainServerPlayer::MainServerPlayer(Account account)
    : mItems(std::move(account.items)) {
    mBalances.mGameCurrency = account.gameCurrency;
    mBalances.mDiamond = account.diamond;
    mBalances.mLevel = account.level;
    mBalances.mExp = account.exp;
    mBalances.mPasswordCard = account.passwordCard;
    const auto readUnit = [this](int itemId, bool hero) {
        try {
            const std::shared_ptr<const UnitLevelCsv> table =
                hero ? std::shared_ptr<const UnitLevelCsv>(HeroLevelCsv::GetHeroLevelCfg(itemId))
                     : std::shared_ptr<const UnitLevelCsv>(WeaponLevelCsv::GetWeaponLevelCfg(itemId));
            Unit unit{hero, FragmentCsv::GetFragmentId(itemId), {}};
            // Rows are read from level 0 until the first missing one, so the index in `steps` is
            // the level: three rows give steps 0 to 2. Without a table the unit is kept with no
            // steps, and Unlock refuses it.
            for (int level = 0; table != nullptr && table->GetLevelData(level) != nullptr; ++level) {
                const UnitLevelCsvData* row = table->GetLevelData(level);
                unit.steps.push_back({row->所需游戏币, row->所需碎片});
            }
            mUnits[itemId] = std::move(unit);
        } catch (const std::exception& e) {
            // One unreadable item does not stop the others from loading; it stays out of mUnits,
            // and requests for it are refused as unknown.
            Util::LogError("MainServerPlayer: no level table for item " + std::to_string(itemId) + ": " +
                           e.what());
        }
    };
    for (const int id : account.heroes) {
        readUnit(id, true);
    }
    for (const int id : account.weapons) {
        readUnit(id, false);
    }
    // Loads the exchange table here, so that the peer's thread only reads it.
    DiamondExchangeGameCurrencyCsv::ExchangeGameCurrencyNeedDiamondNumber(1);
}

// The handlers capture this object, so it has to live as long as the peer can still call them.
// Each casts the message to its own type and stays silent if the cast fails.
void MainServerPlayer::Serve(MainServerPeer& peer) {
    peer.On(MsgNoNS::Game::ReqUnlockHero, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqUnlockHero>(msg);
        return req ? Unlock(req->heroItemId, true) : MainServerPeer::Silence();
    });
    peer.On(MsgNoNS::Game::ReqUnlockWeapon, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqUnlockWeapon>(msg);
        return req ? Unlock(req->weaponItemId, false) : MainServerPeer::Silence();
    });
    peer.On(MsgNoNS::Game::ReqUpgradeHero, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqUpgradeHero>(msg);
        return req ? Upgrade(req->heroItemId, req->addLevel, true) : MainServerPeer::Silence();
    });
    peer.On(MsgNoNS::Game::ReqUpgradeWeapon, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqUpgradeWeapon>(msg);
        // The weapon request is served as exactly one level, whereas the hero request states how
        // many it wants.
        return req ? Upgrade(req->weaponItemId, 1, false) : MainServerPeer::Silence();
    });
    peer.On(MsgNoNS::Game::ReqDiamondExchangeGameCurrency, [this](const std::shared_ptr<Msg>& msg) {
        const auto req = std::dynamic_pointer_cast<Msgs::ReqDiamondExchangeGameCurrency>(msg);
        return req ? Exchange(req->gameCurrency) : MainServerPeer::Silence();
    });
    ServeBoxes(peer);
    ServeMail(peer);
    ServeTasks(peer);
    ServeAccount(peer);
    ServeStore(peer);
}

int MainServerPlayer::gameCurrency() const {
    std::lock_guard lock(mMutex);
    return mBalances.mGameCurrency;
}

int MainServerPlayer::diamond() const {
    std::lock_guard lock(mMutex);
    return mBalances.mDiamond;
}

// Looks the item up without inserting it; an item the account has never had counts as 0.
int MainServerPlayer::Item(int itemId) const {
    std::lock_guard lock(mMutex);
    const auto it = mItems.find(itemId);
    return it != mItems.end() ? it->second : 0;
}

std::vector<std::shared_ptr<Msg>> MainServerPlayer::StateMessages() const {
    std::lock_guard lock(mMutex);
    return StateLocked();
}

// The hero and weapon lists are not filled in, so a player built from this snapshot needs them
// added before it can unlock or upgrade anything.
MainServerPlayer::Account MainServerPlayer::Snapshot() const {
    std::lock_guard lock(mMutex);
    Account account;
    account.gameCurrency = mBalances.mGameCurrency;
    account.diamond = mBalances.mDiamond;
    account.level = mBalances.mLevel;
    account.exp = mBalances.mExp;
    account.passwordCard = mBalances.mPasswordCard;
    account.items = mItems;
    return account;
}

PlayerData MainServerPlayer::Data() const {
    std::lock_guard lock(mMutex);
    return mBalances;
}

// The change runs with the mutex held, so it must not call this object's locking methods, which
// would deadlock. The returned messages are not sent here; that is left to the caller.
std::vector<std::shared_ptr<Msg>> MainServerPlayer::Apply(const Change& change) {
    std::lock_guard lock(mMutex);
    change(mBalances, mItems);
    return StateLocked();
}

// The caller must hold mMutex. Items at 0 are left out, which also hides the zero entries that
// Unlock and Upgrade create when they look up a missing item.
std::vector<std::shared_ptr<Msg>> MainServerPlayer::StateLocked() const {
    std::vector<std::pair<std::int32_t, std::int32_t>> items;
    for (const auto& [id, value] : mItems) {
        if (value > 0) {
            items.emplace_back(id, value);
        }
    }
    return {std::make_shared<Msgs::CmdSyncBaseAttrib>(mBalances),
            std::make_shared<Msgs::CmdPackageItems>(std::move(items))};
}

// Needs mMutex held, like StateLocked. The state goes ahead of the response, so the client already
// has the new balances when it handles the result.
Answer MainServerPlayer::Accept(std::shared_ptr<Msg> reply) const {
    Answer answer;
    answer.replies = StateLocked();
    answer.replies.push_back(std::move(reply));
    return answer;
}

// The value in mItems is a level for a hero or weapon and a count for fragments. If the level-0
// row asks for 10 fragments and the account has 12, 2 remain and the item is at level 1; with 9
// the request is refused.
Answer MainServerPlayer::Unlock(int itemId, bool hero) {
    const std::string_view what = hero ? "unlock hero" : "unlock weapon";
    std::lock_guard lock(mMutex);
    const auto unit = mUnits.find(itemId);
    // An id of the other kind is refused as unknown, and the test for empty steps protects the
    // front() call below.
    if (unit == mUnits.end() || unit->second.hero != hero || unit->second.steps.empty()) {
        Util::LogWarning(Refused(what, itemId, "unknown item"));
        return MainServerPeer::Silence();
    }
    if (mItems[itemId] > 0) {
        Util::LogWarning(Refused(what, itemId, "already owned"));
        return MainServerPeer::Silence();
    }
    // Unlocking costs the fragments of the level-0 row only; its game-currency cell is not charged.
    const Step cost = unit->second.steps.front();
    int& fragments = mItems[unit->second.fragmentId];
    if (fragments < cost.fragments) {
        Util::LogWarning(Refused(what, itemId, "too few fragments"));
        return MainServerPeer::Silence();
    }
    fragments -= cost.fragments;
    mItems[itemId] = 1;
    return Accept(hero ? std::shared_ptr<Msg>(std::make_shared<Msgs::ResUnlockHero>(itemId))
                       : std::shared_ptr<Msg>(std::make_shared<Msgs::ResUnlockWeapon>(itemId)));
}

// Step n is the price of going from level n to n + 1, so going from level 1 up by 2 costs steps 1
// and 2 together and ends at level 3.
Answer MainServerPlayer::Upgrade(int itemId, int addLevel, bool hero) {
    const std::string_view what = hero ? "level up hero" : "level up weapon";
    std::lock_guard lock(mMutex);
    const auto unit = mUnits.find(itemId);
    if (unit == mUnits.end() || unit->second.hero != hero) {
        Util::LogWarning(Refused(what, itemId, "unknown item"));
        return MainServerPeer::Silence();
    }
    const int oldLevel = mItems[itemId];
    if (oldLevel <= 0 || addLevel <= 0) {
        Util::LogWarning(Refused(what, itemId, oldLevel <= 0 ? "not owned" : "no levels asked"));
        return MainServerPeer::Silence();
    }
    // All the steps asked or none.
    const auto& steps = unit->second.steps;
    Step total;
    for (int level = oldLevel; level < oldLevel + addLevel; ++level) {
        // The last row is the top level and its price is never charged. With four rows, level 3
        // can be reached, but a request that would go to 4 is refused as a whole.
        if (level + 1 >= static_cast<int>(steps.size())) {
            Util::LogWarning(Refused(what, itemId, "top level"));
            return MainServerPeer::Silence();
        }
        total.gameCurrency += steps[static_cast<std::size_t>(level)].gameCurrency;
        total.fragments += steps[static_cast<std::size_t>(level)].fragments;
    }
    int& fragments = mItems[unit->second.fragmentId];
    // Both balances are tested before either is reduced, so a refusal never leaves a half-paid
    // upgrade. If both fall short, the log names the fragments.
    if (fragments < total.fragments || mBalances.mGameCurrency < total.gameCurrency) {
        Util::LogWarning(Refused(
            what, itemId, fragments < total.fragments ? "too few fragments" : "too little game currency"));
        return MainServerPeer::Silence();
    }
    fragments -= total.fragments;
    mBalances.mGameCurrency -= total.gameCurrency;
    const int currentLevel = oldLevel + addLevel;
    mItems[itemId] = currentLevel;
    return Accept(
        hero
            ? std::shared_ptr<Msg>(std::make_shared<Msgs::ResUpgradeHero>(itemId, oldLevel, currentLevel))
            : std::shared_ptr<Msg>(std::make_shared<Msgs::ResUpgradeWeapon>(itemId, oldLevel, currentLevel)));
}

// An amount of zero or less never reaches the table; its price stays 0 and it is refused as having
// no price. If the table asks 20 diamonds for 1000, an account with 25 keeps 5 and gains 1000, and
// the response carries both 1000 and 20.
Answer MainServerPlayer::Exchange(int gameCurrency) {
    std::lock_guard lock(mMutex);
    const int price =
        gameCurrency > 0 ? DiamondExchangeGameCurrencyCsv::ExchangeGameCurrencyNeedDiamondNumber(gameCurrency)
                         : 0;
    if (price <= 0 || mBalances.mDiamond < price) {
        Util::LogWarning(Refused("exchange for game currency", gameCurrency,
                                 price <= 0 ? "no price" : "too few diamonds"));
        return MainServerPeer::Silence();
    }
    mBalances.mDiamond -= price;
    mBalances.mGameCurrency += gameCurrency;
    return Accept(std::make_shared<Msgs::ResDiamondExchangeGameCurrency>(gameCurrency, price));
}

} // namespace testpeers
