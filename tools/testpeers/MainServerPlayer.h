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

#include "net/messages/PlayerData.h"
#include "tools/testpeers/MainServerPeer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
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
    std::vector<std::shared_ptr<Msg>> StateLocked() const;

    mutable std::mutex mMutex;
    PlayerData mBalances;
    std::map<int, int> mItems;
    std::map<int, Unit> mUnits;
};

} // namespace testpeers
