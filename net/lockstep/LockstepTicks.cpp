/*
 * Converts elapsed seconds to whole ticks through a fixed-point division, keeping the result
 * within 0 and the int32 maximum.
 */
#include "net/lockstep/LockstepTicks.h"

#include "combat/Combat.h"
#include "math/Fix64.h"

#include <cmath>
#include <limits>

std::int32_t LockstepTicksDue(double seconds) {
    // Beyond about 2^31 s the raw value no longer fits; no match runs that long.
    constexpr double kMaxSeconds = 2147483647.0;
    // Written as a negated test so that NaN also yields 0.
    if (!(seconds > 0.0)) {
        return 0;
    }
    const double clamped = seconds < kMaxSeconds ? seconds : kMaxSeconds;
    // 4294967296 is 2^32, so 0.5 s gives raw 2147483648.
    const auto raw = static_cast<std::int64_t>(std::trunc(clamped * 4294967296.0));
    const Fix64 ticks = Fix64::FromRaw(raw) / Combat::deltaTime;
    const std::int64_t whole = ticks.RawValue() >> 32;
    if (whole > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return whole < 0 ? 0 : static_cast<std::int32_t>(whole);
}
