/*
 * Carries the bought marks between the saved lists and the player's shelves. The constructor puts
 * saved marks on the shelves and ends with Check, which renews daily lists that are over; lists()
 * reads the marks back as shelf indices. The shelves hold what was bought, while mExpires holds
 * just the daily ends. Check has to be called again as time passes, since nothing here runs by
 * itself.
 */
#include "tools/testpeers/play/PlayStores.h"

#include "platform/Clock.h"
#include "platform/TimeSpan.h"
#include "tools/testpeers/play/PlayDailyTasks.h"

#include <algorithm>
#include <array>

namespace testpeers {

namespace {

constexpr std::array kStores{StoreID::充值商店, StoreID::日常商店, StoreID::宝箱商店, StoreID::游戏币商店,
                             StoreID::活动商店};
// Each of these must also be in kStores, the only stores that lists() visits for saving.
constexpr std::array kDailyStores{StoreID::日常商店, StoreID::宝箱商店};

bool IsDaily(StoreID id) {
    return std::find(kDailyStores.begin(), kDailyStores.end(), id) != kDailyStores.end();
}

} // namespace

PlayStores::PlayStores(std::map<int, PlayStoreList> lists, MainServerPlayer& player)
    : mPlayer(player) {
    for (const StoreID id : kStores) {
        // A store without a saved list gets an empty one with end 0, so a daily store then counts
        // as ended and Check renews it.
        const PlayStoreList& list = lists[static_cast<int>(id)];
        std::vector<MainServerPlayer::Shelf> shelves = mPlayer.Store(id);
        for (const int index : list.bought) {
            // Indices come from the saved state and may not fit the present shelves; those are
            // dropped.
            if (index >= 0 && static_cast<std::size_t>(index) < shelves.size()) {
                shelves[static_cast<std::size_t>(index)].bought =
                    shelves[static_cast<std::size_t>(index)].once;
            }
        }
        if (IsDaily(id)) {
            mExpires[static_cast<int>(id)] = list.expiresTicks;
            // The 0 stands only until Check, below, sets the seconds left.
            mPlayer.SetStore(id, std::move(shelves), 0);
        } else {
            // The other lists keep the end the store gave them.
            mPlayer.SetStore(id, std::move(shelves), mPlayer.StoreExpiry(id));
        }
    }
    Check();
}

bool PlayStores::Check() {
    const std::lock_guard lock(mMutex);
    const std::int64_t now = platform::CurrentClock()->UtcNowTicks();
    bool renewed = false;
    for (const StoreID id : kDailyStores) {
        std::int64_t& expires = mExpires[static_cast<int>(id)];
        std::vector<MainServerPlayer::Shelf> shelves = mPlayer.Store(id);
        if (expires <= now) {
            for (auto& shelf : shelves) {
                shelf.bought = false;
            }
            // Counted from now, not from the old end, so several missed days take one renewal.
            expires = NextLocalMidnight(now);
            renewed = true;
        }
        // Rounds up to whole seconds: with 0.3 s left the answer is 1, so a running list does not
        // show 0.
        const auto left = static_cast<int>((expires - now + platform::TimeSpan::TicksPerSecond - 1) /
                                           platform::TimeSpan::TicksPerSecond);
        mPlayer.SetStore(id, std::move(shelves), left);
    }
    return renewed;
}

std::map<int, PlayStoreList> PlayStores::lists() const {
    const std::lock_guard lock(mMutex);
    std::map<int, PlayStoreList> lists;
    for (const StoreID id : kStores) {
        PlayStoreList list;
        const auto expires = mExpires.find(static_cast<int>(id));
        list.expiresTicks = expires != mExpires.end() ? expires->second : 0;
        const std::vector<MainServerPlayer::Shelf> shelves = mPlayer.Store(id);
        for (std::size_t i = 0; i < shelves.size(); ++i) {
            if (shelves[i].bought) {
                list.bought.push_back(static_cast<int>(i));
            }
        }
        lists[static_cast<int>(id)] = std::move(list);
    }
    return lists;
}

} // namespace testpeers
