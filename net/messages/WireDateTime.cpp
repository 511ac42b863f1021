#include "net/messages/WireDateTime.h"

#include "net/messages/BodyCodec.h"
#include "platform/TimeSpan.h"

#include <array>
#include <limits>
#include <string>

namespace {

using platform::DateTime;
using platform::TimeSpan;

constexpr std::array<std::int64_t, 6> kTicksPerUnit{TimeSpan::TicksPerDay,         TimeSpan::TicksPerHour,
                                                    TimeSpan::TicksPerMinute,      TimeSpan::TicksPerSecond,
                                                    TimeSpan::TicksPerMillisecond, 1};

} // namespace

WireDateTime WireDateTime::From(const DateTime& value) {
    WireDateTime wire;
    if (value.Ticks() == DateTime::MinTicks || value.Ticks() == DateTime::MaxTicks) {
        wire.unit = MinMax;
        wire.count = value.Ticks() == DateTime::MinTicks ? -1 : 1;
        return wire;
    }
    const std::int64_t span = value.Ticks() - DateTime::UnixEpochTicks;
    for (std::size_t unit = 0; unit < kTicksPerUnit.size(); ++unit) {
        if (span % kTicksPerUnit[unit] == 0) {
            wire.unit = static_cast<std::int32_t>(unit);
            wire.count = span / kTicksPerUnit[unit];
            break;
        }
    }
    return wire;
}

DateTime WireDateTime::ToDateTime() const {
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
    if (unit < 0 || unit >= static_cast<std::int32_t>(kTicksPerUnit.size())) {
        bodycodec::Fail("date-time unit " + std::to_string(unit));
    }
    const std::int64_t perUnit = kTicksPerUnit[static_cast<std::size_t>(unit)];
    // The span must land inside the date-time range; checked before multiplying so nothing overflows.
    const std::int64_t lowest = (DateTime::MinTicks - DateTime::UnixEpochTicks) / perUnit;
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

std::size_t WireValue<DateTime>::Size(Sizer&, int tag, const DateTime& value) {
    return DelimitedSize(tag, InnerSize(WireDateTime::From(value)));
}

void WireValue<DateTime>::Write(Writer& out, int tag, const DateTime& value) {
    const WireDateTime wire = WireDateTime::From(value);
    out.Key(tag, Wire::WIRETYPE_LENGTH_DELIMITED);
    out.Varint(InnerSize(wire));
    if (wire.count != 0) {
        VarintField::Write(out, 1, Wire::ZigZagEncode64(wire.count));
    }
    if (wire.unit != 0) {
        VarintField::Write(out, 2, SignExtended(wire.unit));
    }
}

void WireValue<DateTime>::Read(Input& in, WireType wire, DateTime& value) {
    ExpectWire(wire, Wire::WIRETYPE_LENGTH_DELIMITED);
    WireDateTime read;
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
    value = read.ToDateTime();
}
