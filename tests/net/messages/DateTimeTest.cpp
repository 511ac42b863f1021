// Date-times in bodies: the unit table, the smallest and largest date-time, kinds on reading, and the
// values that give no date-time.

#include "foundation/LogCapture.h"
#include "net/messages/BodyCodec.h"
#include "net/messages/WireDateTime.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

using platform::DateTime;
using platform::DateTimeKind;
using platform::TimeSpan;

namespace {

// Pins the wire form of a date-time through a record with one field. SubMessage encodes the record
// and strips the outer tag and length, and Read puts them back before decoding, so the tests can
// compare the inner bytes alone. In those, field 1 is a zigzag count, field 2 its unit and field 3
// the kind.
struct Stamp {
    DateTime when;
    static std::span<const FieldEntry<Stamp>> Fields() {
        // Static because the returned span only points at the array and does not keep it alive.
        static constexpr FieldEntry<Stamp> fields[] = {Field<&Stamp::when>(1, "when")};
        return fields;
    }
};

std::string SubMessage(const DateTime& value) {
    Stamp stamp{value};
    const std::string body = EncodeBody(stamp);
    EXPECT_EQ(body.substr(0, 1), "\x0A");
    // Two bytes are dropped, the tag and a one-byte length, so the sub-message must stay under 128
    // bytes.
    return body.substr(2);
}

// An empty subMessage is still a present field and must give the epoch, not the 12345 set
// beforehand.
Stamp Read(const std::string& subMessage) {
    std::string body = "\x0A";
    body += static_cast<char>(subMessage.size());
    body += subMessage;
    Stamp stamp;
    stamp.when = DateTime(12345); // a decode replaces it
    DecodeBody(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()), stamp);
    return stamp;
}

const DateTime kEpoch(DateTime::UnixEpochTicks);

TEST(DateTimeTest, LargestExactUnitAndItsCount) {
    struct Case {
        const char* what;
        DateTime value;
        std::string bytes;
    };
    // Zigzag turns n into 2n, or into -2n - 1 when negative: 25 hours, not a whole number of days,
    // is 50 (0x32) with unit 1, and -3 minutes is 5 with unit 2. With unit 15 the count only picks
    // an end of the range, -1 or 1.
    const Case cases[] = {
        {"the epoch is empty", kEpoch, ""},
        {"one day, unit 0 left out", kEpoch.AddDays(1), std::string("\x08\x02", 2)},
        {"a day before the epoch", kEpoch.AddDays(-1), std::string("\x08\x01", 2)},
        {"hours", kEpoch.AddHours(25), std::string("\x08\x32\x10\x01", 4)},
        {"minutes", kEpoch.AddMinutes(-3), std::string("\x08\x05\x10\x02", 4)},
        {"seconds", kEpoch.AddSeconds(61), std::string("\x08\x7A\x10\x03", 4)},
        {"milliseconds", kEpoch.AddMilliseconds(1), std::string("\x08\x02\x10\x04", 4)},
        {"ticks", kEpoch.AddTicks(7), std::string("\x08\x0E\x10\x05", 4)},
        {"the smallest date-time (the zero date)", DateTime(), std::string("\x08\x01\x10\x0F", 4)},
        {"the largest date-time", DateTime(DateTime::MaxTicks), std::string("\x08\x02\x10\x0F", 4)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SubMessage(c.value), c.bytes) << c.what;
        const Stamp back = Read(c.bytes);
        EXPECT_EQ(back.when.Ticks(), c.value.Ticks()) << c.what;
        EXPECT_EQ(back.when.Kind(), DateTimeKind::Unspecified) << c.what;
    }
    // A date of this century with seconds in it.
    const DateTime mail(2026, 12, 24, 8, 30, 15, 0, DateTimeKind::Utc);
    // Holds only if equality ignores the kind: mail is Utc, the value read back Unspecified.
    EXPECT_EQ(Read(SubMessage(mail)).when, mail);
}

TEST(DateTimeTest, KindIsReadButNeverWritten) {
    const DateTime utc = kEpoch.AddDays(2);
    EXPECT_EQ(SubMessage(DateTime(utc.Ticks(), DateTimeKind::Utc)), std::string("\x08\x04", 2));
    EXPECT_EQ(Read(std::string("\x08\x04\x18\x01", 4)).when.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(Read(std::string("\x08\x04\x18\x02", 4)).when.Kind(), DateTimeKind::Local);
}

TEST(DateTimeTest, ValuesThatGiveNoDateTimeFail) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The day count decodes to 2147483647 and the tick count to -2^63. The last case carries no
    // count or unit, so the kind alone must fail it.
    const Case cases[] = {
        {"unit 6", std::string("\x08\x02\x10\x06", 4)},
        {"min/max with count 2", std::string("\x08\x04\x10\x0F", 4)},
        {"more days than the range holds", std::string("\x08\xFE\xFF\xFF\xFF\x0F", 6)},
        {"ticks below the smallest date-time",
         std::string("\x08\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x01\x10\x05", 13)},
        {"kind 3", std::string("\x18\x03", 2)},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(Read(c.bytes), BodyError) << c.what;
    }
}

} // namespace
