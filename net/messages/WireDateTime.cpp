/*
 * Turns a date-time into a small count-and-unit sub-message and back. Writing takes two passes:
 * Size picks the unit and keeps it in the sizer, then Write takes that unit back and recomputes
 * only the count, so both passes must visit values in the same order. Reading collects the raw
 * fields first and lets ToDateTime validate them together.
 */
#include "net/messages/WireDateTime.h"

#include "net/messages/BodyCodec.h"
#include "platform/TimeSpan.h"

#include <array>
#include <limits>
#include <string>

namespace {

using platform::DateTime;
using platform::TimeSpan;

// Indexed by the unit number, so the order must follow WireDateTime::Unit from Days to Ticks.
// MinMax lies outside the table and has to be handled before any lookup.
constexpr std::array<std::int64_t, 6> kTicksPerUnit{TimeSpan::TicksPerDay,         TimeSpan::TicksPerHour,
                                                    TimeSpan::TicksPerMinute,      TimeSpan::TicksPerSecond,
                                                    TimeSpan::TicksPerMillisecond, 1};

} // namespace

namespace {

// The count of a span in a unit, divided by the unit's constant (a multiplication, not a division).
std::int64_t CountIn(std::int64_t span, std::int32_t unit) {
    switch (unit) {
    case WireDateTime::Days:
        return span / TimeSpan::TicksPerDay;
    case WireDateTime::Hours:
        return span / TimeSpan::TicksPerHour;
    case WireDateTime::Minutes:
        return span / TimeSpan::TicksPerMinute;
    case WireDateTime::Seconds:
        return span / TimeSpan::TicksPerSecond;
    case WireDateTime::Milliseconds:
        return span / TimeSpan::TicksPerMillisecond;
    // Ticks need no division. Any unit without a case also lands here.
    default:
        return span;
    }
}

// The largest unit that divides the span exactly.
std::int32_t LargestUnit(std::int64_t span) {
    // Testing from the smallest unit upwards works because each unit is a whole multiple of the
    // one before. A span of 90 minutes passes the millisecond, second and minute tests, fails the
    // hour test and gives Minutes. A zero span passes them all and gives Days. Negative spans work
    // too, since only a nonzero remainder matters.
    if (span % TimeSpan::TicksPerMillisecond != 0) {
        return WireDateTime::Ticks;
    }
    if (span % TimeSpan::TicksPerSecond != 0) {
        return WireDateTime::Milliseconds;
    }
    if (span % TimeSpan::TicksPerMinute != 0) {
        return WireDateTime::Seconds;
    }
    if (span % TimeSpan::TicksPerHour != 0) {
        return WireDateTime::Minutes;
    }
    return span % TimeSpan::TicksPerDay != 0 ? WireDateTime::Hours : WireDateTime::Days;
}

bool IsMinOrMax(const DateTime& value) {
    return value.Ticks() == DateTime::MinTicks || value.Ticks() == DateTime::MaxTicks;
}

// The wire form of `value` in `unit` (the one From chose).
WireDateTime InUnit(const DateTime& value, std::int32_t unit) {
    WireDateTime wire;
    wire.unit = unit;
    if (unit == WireDateTime::MinMax) {
        // Anything but the smallest value becomes 1, so MinMax may be passed only for a value that
        // IsMinOrMax accepts.
        wire.count = value.Ticks() == DateTime::MinTicks ? -1 : 1;
    } else {
        wire.count = CountIn(value.Ticks() - DateTime::UnixEpochTicks, unit);
    }
    return wire;
}

} // namespace

WireDateTime WireDateTime::From(const DateTime& value) {
    // The two extremes are caught before a unit is sought, as they have their own form.
    if (IsMinOrMax(value)) {
        return InUnit(value, MinMax);
    }
    return InUnit(value, LargestUnit(value.Ticks() - DateTime::UnixEpochTicks));
}

DateTime WireDateTime::ToDateTime() const {
    // Checked before the cast, so no out-of-range number becomes a DateTimeKind.
    if (kind < 0 || kind > 2) {
        bodycodec::Fail("date-time kind " + std::to_string(kind));
    }
    const auto dateKind = static_cast<platform::DateTimeKind>(kind);
    if (unit == MinMax) {
        if (count == -1) {
            return DateTime(DateTime::MinTicks, dateKind);
        }
        if (count == 1) {
            return DateTime(DateTime::MaxTicks, dateKind);
        }
        bodycodec::Fail("date-time min/max count " + std::to_string(count));
    }
    // Guards the table index below; 15 has already been dealt with above.
    if (unit < 0 || unit >= static_cast<std::int32_t>(kTicksPerUnit.size())) {
        bodycodec::Fail("date-time unit " + std::to_string(unit));
    }
    const std::int64_t perUnit = kTicksPerUnit[static_cast<std::size_t>(unit)];
    // The span must land inside the date-time range; checked before multiplying so nothing overflows.
    const std::int64_t lowest = (DateTime::MinTicks - DateTime::UnixEpochTicks) / perUnit;
    // Division truncates towards zero, so both bounds stay inside the range: a limit of -25 with
    // 10 ticks per unit gives -2, which is -20 ticks, while -3 would overshoot.
    const std::int64_t highest = (DateTime::MaxTicks - DateTime::UnixEpochTicks) / perUnit;
    if (count < lowest || count > highest) {
        bodycodec::Fail("date-time count " + std::to_string(count) + " out of range");
    }
    return DateTime(DateTime::UnixEpochTicks + count * perUnit, dateKind);
}

using namespace bodycodec;

namespace {

// The bytes inside the date-time's sub-message.
std::size_t InnerSize(const WireDateTime& wire) {
    // The conditions must match those in Write, or the length prefix would disagree with the bytes
    // that follow. One hour after the epoch has count 1, zigzagged to 2, and unit 1: two bytes for
    // each field, 4 in all.
    std::size_t size = 0;
    if (wire.count != 0) {
        size += VarintField::Size(1, Wire::ZigZagEncode64(wire.count));
    }
    if (wire.unit != 0) {
        size += VarintField::Size(2, SignExtended(wire.unit));
    }
    return size;
}

} // namespace

// The size pass reduces the date-time to its unit and keeps the unit among the sizes; the write pass
// takes it back and only divides by it.
std::size_t WireValue<DateTime>::Size(Sizer& sizer, int tag, const DateTime& value) {
    const WireDateTime wire = WireDateTime::From(value);
    // Exactly one number is kept for each date-time, and Write takes exactly one.
    sizer.Keep(static_cast<std::uint32_t>(wire.unit));
    return DelimitedSize(tag, InnerSize(wire));
}

void WireValue<DateTime>::Write(Writer& out, int tag, const DateTime& value) {
    // The value must not change between the passes, since a unit that no longer divides it would
    // cut off the remainder.
    const WireDateTime wire = InUnit(value, static_cast<std::int32_t>(out.Take()));
    out.Key(tag, Wire::WIRETYPE_LENGTH_DELIMITED);
    out.Varint(InnerSize(wire));
    if (wire.count != 0) {
        VarintField::Write(out, 1, Wire::ZigZagEncode64(wire.count));
    }
    if (wire.unit != 0) {
        VarintField::Write(out, 2, SignExtended(wire.unit));
    }
}

template <typename In>
void WireValue<DateTime>::Read(In& in, WireType wire, DateTime& value) {
    ExpectWire(wire, Wire::WIRETYPE_LENGTH_DELIMITED);
    WireDateTime read;
    // Fields may come in any order, a repeated one overwrites the earlier, and a missing one keeps
    // its zero default.
    ReadSubMessage(in, [&] {
        ReadFieldKeys(in, [&](int tag, WireType w) {
            switch (tag) {
            case 1:
                read.count = Wire::ZigZagDecode64(ReadVarint(in, w));
                return true;
            case 2:
                WireValue<std::int32_t>::Read(in, w, read.unit);
                return true;
            case 3:
                WireValue<std::int32_t>::Read(in, w, read.kind);
                return true;
            default:
                return false;
            }
        });
    });
    // Converted only once all fields are in, because count means nothing without its unit. If the
    // conversion fails, value is left as it was.
    value = read.ToDateTime();
}

// The template's body lives here, so every input type used elsewhere needs its own instantiation.
template void WireValue<DateTime>::Read(Input&, WireType, DateTime&);
template void WireValue<DateTime>::Read(CodedInput&, WireType, DateTime&);
