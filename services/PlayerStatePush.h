#pragma once

// What the player-state holders share about the server's pushes and the durations they carry.
//
// A push of player state belongs to a signed-in player: one that arrives before the first successful
// login (no profile in the player record yet) is logged and dropped.
//
// The server sends durations as remaining seconds. A holder turns them into an instant of the UTC
// clock at arrival and counts down against the same clock, in whole seconds, truncated and never below
// 0, so a change of the local time zone or of daylight saving cannot move a countdown.

#include "foundation/Util.h"
#include "platform/DateTime.h"
#include "services/MyPlayer.h"

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

namespace PlayerStatePush {

// True once a login has given the player record its profile; otherwise logs that `handler` drops its
// message.
inline bool SignedIn(std::string_view handler) {
    if (MyPlayer::instance()->playerData() != nullptr) {
        return true;
    }
    Util::LogWarning(std::string(handler) + ": 尚未登录，推送被丢弃");
    return false;
}

// The UTC instant `seconds` after `now`.
inline platform::DateTime After(platform::DateTime now, std::int64_t seconds) {
    return now.AddTicks(seconds * platform::TimeSpan::TicksPerSecond);
}

// The whole seconds from now to `due`, truncated; 0 once `due` has come.
inline int SecondsUntil(platform::DateTime due) {
    const std::int64_t ticks = (due - platform::DateTime::UtcNow()).Ticks();
    if (ticks <= 0) {
        return 0;
    }
    const std::int64_t seconds = ticks / platform::TimeSpan::TicksPerSecond;
    return seconds > INT_MAX ? INT_MAX : static_cast<int>(seconds);
}

} // namespace PlayerStatePush
