#pragma once

// The play server's store lists between runs and across days: what was bought against the shelves'
// limits is kept; the lists that last a day (the daily store's and the reward-box store's) end at the
// server's next local midnight, when their shelves are for sale again, and answer the time they have
// left.

#include "tools/testpeers/MainServerPlayer.h"
#include "tools/testpeers/play/PlayState.h"

#include <map>
#include <mutex>

namespace testpeers {

class PlayStores {
public:
    // Puts the shelves bought in `lists` back on `player`'s stores (a daily list that has ended since
    // is renewed).
    PlayStores(std::map<int, PlayStoreList> lists, MainServerPlayer& player);

    // Renews the daily lists that have ended and sets each one's time left; true when one was renewed.
    bool Check();
    // The lists as they stand, from the player's shelves.
    std::map<int, PlayStoreList> lists() const;

private:
    MainServerPlayer& mPlayer;
    mutable std::mutex mMutex;            // taken before the player's own lock, never inside it
    std::map<int, std::int64_t> mExpires; // daily lists' ends, UTC ticks
};

} // namespace testpeers
