#pragma once

// What the player-state holders share about the server's pushes and the durations they carry.
//
// The holders apply a push whenever it comes, also before the login reply's profile has arrived: a
// server may send the player's state ahead of its login reply. (Only the profile push, 800, needs the
// profile; the player record handles it.)
//
// The server sends durations as remaining seconds. A holder turns them into an instant of the UTC
// clock at arrival and counts down against the same clock, in whole seconds, truncated and never below
// 0, so a change of the local time zone or of daylight saving cannot move a countdown.

#include "platform/DateTime.h"

#include <climits>
#include <cstdint>

namespace PlayerStatePush {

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
