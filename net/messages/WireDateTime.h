#pragma once

// WireDateTime: a date-time as it travels in message bodies, a sub-message of
//   tag 1  count, a zigzag-encoded signed 64-bit varint: the span since 1970-01-01 00:00:00 in the unit,
//   tag 2  unit: the largest of days 0, hours 1, minutes 2, seconds 3, milliseconds 4, ticks 5 that
//          divides the span exactly; 15 marks the smallest (count -1) and largest (count +1) date-time,
//   tag 3  kind (read only; 0 unspecified, 1 UTC, 2 local), never written.
// A count of 0 and the unit 0 are left out, so 1970-01-01 is the empty sub-message.

#include "platform/DateTime.h"

#include <cstdint>

struct WireDateTime {
    enum Unit : std::int32_t {
        Days = 0,
        Hours = 1,
        Minutes = 2,
        Seconds = 3,
        Milliseconds = 4,
        Ticks = 5,
        MinMax = 15
    };

    std::int64_t count = 0;
    std::int32_t unit = Days;
    std::int32_t kind = 0;

    static WireDateTime From(const platform::DateTime& value);
    // The value, or BodyError for a unit, count or kind that gives no date-time.
    platform::DateTime ToDateTime() const;
};
