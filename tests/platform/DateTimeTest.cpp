#include "platform/DateTime.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using platform::DateTime;
using platform::DateTimeKind;
using platform::ManualClock;
using platform::ScopedClock;
using platform::TimeSpan;

constexpr std::int64_t kUtcBit = 0x4000000000000000;

TEST(DateTimeTest, PartsAndTicksAgree) {
    struct Case {
        int year, month, day, hour, minute, second, millisecond;
        std::int64_t ticks;
    };
    const std::vector<Case> cases = {
        {1, 1, 1, 0, 0, 0, 0, 0},
        {1970, 1, 1, 0, 0, 0, 0, DateTime::UnixEpochTicks},
        {2000, 2, 29, 0, 0, 0, 0, 630873792000000000},
        {2019, 5, 31, 18, 20, 30, 0, 636949236300000000},
        {9999, 12, 31, 23, 59, 59, 999, DateTime::MaxTicks - 9999},
    };
    for (const Case& c : cases) {
        const DateTime value(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond);
        EXPECT_EQ(value.Ticks(), c.ticks) << c.year << "-" << c.month << "-" << c.day;
        const DateTime back(c.ticks);
        EXPECT_EQ(back.Year(), c.year);
        EXPECT_EQ(back.Month(), c.month);
        EXPECT_EQ(back.Day(), c.day);
        EXPECT_EQ(back.Hour(), c.hour);
        EXPECT_EQ(back.Minute(), c.minute);
        EXPECT_EQ(back.Second(), c.second);
        EXPECT_EQ(back.Millisecond(), c.millisecond);
    }
}

TEST(DateTimeTest, EveryDayReadsBackAsItsParts) {
    // Steps of 13 days meet every month and day-of-month over the centuries; the leap-day edges are
    // checked one by one below.
    for (std::int64_t day = 0; day <= DateTime::MaxTicks / TimeSpan::TicksPerDay; day += 13) {
        const DateTime value(day * TimeSpan::TicksPerDay);
        ASSERT_EQ(DateTime(value.Year(), value.Month(), value.Day()).Ticks(), value.Ticks()) << day;
    }
    for (const int year : {1600, 1700, 1900, 2000, 2001, 2004, 2100, 2400, 9996}) {
        const DateTime endOfFebruary(year, 3, 1);
        const DateTime previous = endOfFebruary.AddDays(-1);
        EXPECT_EQ(previous.Month(), 2);
        EXPECT_EQ(previous.Day(), DateTime::IsLeapYear(year) ? 29 : 28) << year;
        const DateTime lastDay = DateTime(year + 1, 1, 1).AddDays(-1);
        EXPECT_EQ(lastDay.Month(), 12);
        EXPECT_EQ(lastDay.Day(), 31);
    }
}

TEST(DateTimeTest, ImpossibleDatesAreRefused) {
    struct Case {
        int year, month, day, hour, minute, second, millisecond;
    };
    const std::vector<Case> cases = {
        {2019, 4, 31, 0, 0, 0, 0},   {2019, 2, 29, 0, 0, 0, 0}, {1900, 2, 29, 0, 0, 0, 0},
        {2000, 2, 30, 0, 0, 0, 0},   {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0},
        {2019, 13, 1, 0, 0, 0, 0},   {2019, 0, 1, 0, 0, 0, 0},  {2019, 1, 0, 0, 0, 0, 0},
        {2019, 1, 1, 24, 0, 0, 0},   {2019, 1, 1, 0, 60, 0, 0}, {2019, 1, 1, 0, 0, 60, 0},
        {2019, 1, 1, 0, 0, 0, 1000}, {2019, 1, 1, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(DateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.millisecond),
                     std::out_of_range)
            << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":"
            << c.second;
    }
    EXPECT_NO_THROW(DateTime(2004, 2, 29));
    EXPECT_THROW(DateTime(-1), std::out_of_range);
    EXPECT_THROW(DateTime(DateTime::MaxTicks + 1), std::out_of_range);
    EXPECT_EQ(DateTime::DaysInMonth(2019, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2020, 2), 29);
    EXPECT_EQ(DateTime::DaysInMonth(2019, 4), 30);
    EXPECT_THROW(DateTime::DaysInMonth(2019, 13), std::out_of_range);
}

TEST(DateTimeTest, AddingRoundsToMillisecondsAndStaysInRange) {
    const DateTime fiveAm(2019, 5, 31, 5, 0, 0);
    EXPECT_EQ(fiveAm.AddSeconds(86400), DateTime(2019, 6, 1, 5, 0, 0));
    EXPECT_EQ(fiveAm.AddHours(-6), DateTime(2019, 5, 30, 23, 0, 0));
    EXPECT_EQ(fiveAm.AddMinutes(90), DateTime(2019, 5, 31, 6, 30, 0));
    EXPECT_EQ(fiveAm.AddMilliseconds(1.5).Ticks() - fiveAm.Ticks(), 2 * TimeSpan::TicksPerMillisecond);
    EXPECT_EQ(fiveAm.AddSeconds(0.0004).Ticks(), fiveAm.Ticks());
    EXPECT_EQ(fiveAm.AddSeconds(0.0005).Ticks() - fiveAm.Ticks(), TimeSpan::TicksPerMillisecond);
    EXPECT_EQ(fiveAm.AddSeconds(-0.0005).Ticks() - fiveAm.Ticks(), -TimeSpan::TicksPerMillisecond);
    EXPECT_EQ(fiveAm.AddTicks(7).Ticks() - fiveAm.Ticks(), 7);
    EXPECT_EQ(DateTime(2019, 5, 31, 5, 0, 0, 0, DateTimeKind::Utc).AddHours(1).Kind(), DateTimeKind::Utc);

    EXPECT_THROW(DateTime(DateTime::MaxTicks).AddTicks(1), std::out_of_range);
    EXPECT_THROW(DateTime().AddSeconds(-1), std::out_of_range);
    EXPECT_THROW(fiveAm.AddSeconds(std::numeric_limits<double>::quiet_NaN()), std::out_of_range);
    EXPECT_THROW(fiveAm.AddDays(1e10), std::out_of_range);
    EXPECT_THROW(fiveAm.AddTicks(std::numeric_limits<std::int64_t>::max()), std::out_of_range);
}

TEST(DateTimeTest, DifferencesAndComparisons) {
    const DateTime start(2019, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
    const DateTime later(2019, 1, 2, 2, 3, 4, 250, DateTimeKind::Local);
    const TimeSpan span = later - start;
    EXPECT_EQ(span.Days(), 1);
    EXPECT_EQ(span.Hours(), 2);
    EXPECT_EQ(span.Minutes(), 3);
    EXPECT_EQ(span.Seconds(), 4);
    EXPECT_EQ(span.Milliseconds(), 250);
    EXPECT_DOUBLE_EQ(span.TotalSeconds(), 93784.25);
    const TimeSpan back = start - later;
    EXPECT_EQ(back.Milliseconds(), -250);
    EXPECT_EQ(back.Hours(), -2);
    EXPECT_EQ(start + span, later);
    EXPECT_EQ(later - span, start);
    // Kinds are not compared.
    EXPECT_EQ(DateTime(5, DateTimeKind::Utc), DateTime(5, DateTimeKind::Local));
    EXPECT_LT(start, later);
    EXPECT_EQ(later.Date(), DateTime(2019, 1, 2));
    EXPECT_EQ(later.Date().Kind(), DateTimeKind::Local);
    EXPECT_EQ(later.TimeOfDay().Ticks(), (later - later.Date()).Ticks());
}

TEST(DateTimeTest, TimeSpanFactoriesRoundToMilliseconds) {
    EXPECT_EQ(TimeSpan::FromSeconds(1.5).Ticks(), 15'000'000);
    EXPECT_EQ(TimeSpan::FromSeconds(0.0004).Ticks(), 0);
    EXPECT_EQ(TimeSpan::FromSeconds(-0.0005).Ticks(), -10'000);
    EXPECT_EQ(TimeSpan::FromHours(1).Ticks(), TimeSpan::TicksPerHour);
    EXPECT_EQ(TimeSpan::FromDays(-2).Days(), -2);
    EXPECT_EQ(TimeSpan::FromMilliseconds(250).TotalMilliseconds(), 250.0);
    EXPECT_THROW(TimeSpan::FromDays(1e20), std::overflow_error);
    EXPECT_THROW(TimeSpan::FromSeconds(std::numeric_limits<double>::quiet_NaN()), std::overflow_error);
    EXPECT_THROW(TimeSpan(std::numeric_limits<std::int64_t>::max()) + TimeSpan(1), std::overflow_error);
    EXPECT_THROW(-TimeSpan(std::numeric_limits<std::int64_t>::min()), std::overflow_error);
}

TEST(DateTimeTest, BinaryFormCarriesTheKind) {
    const auto clock = std::make_shared<ManualClock>(DateTime(2019, 1, 1).Ticks(), TimeSpan::FromHours(8));
    const ScopedClock scope(clock);

    const DateTime utc(2019, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
    EXPECT_EQ(utc.ToBinary(), utc.Ticks() | kUtcBit);
    EXPECT_EQ(DateTime::FromBinary(utc.ToBinary()).Kind(), DateTimeKind::Utc);
    EXPECT_EQ(DateTime::FromBinary(utc.ToBinary()).Ticks(), utc.Ticks());

    const DateTime plain(2019, 1, 1);
    EXPECT_EQ(plain.ToBinary(), plain.Ticks());
    EXPECT_EQ(DateTime::FromBinary(plain.ToBinary()).Kind(), DateTimeKind::Unspecified);

    // A local value is stored as its UTC instant, bit 63 set, and comes back as local time.
    const DateTime local(2019, 1, 1, 8, 0, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(local.ToBinary(),
              static_cast<std::int64_t>(static_cast<std::uint64_t>(utc.Ticks()) | (1ULL << 63)));
    const DateTime read = DateTime::FromBinary(local.ToBinary());
    EXPECT_EQ(read.Kind(), DateTimeKind::Local);
    EXPECT_EQ(read.Ticks(), local.Ticks());

    // Local times in the first hours of year 1 have a UTC instant before the range: stored wrapped.
    const DateTime earliest(1, 1, 1, 1, 0, 0, 0, DateTimeKind::Local);
    EXPECT_EQ(DateTime::FromBinary(earliest.ToBinary()).Ticks(), earliest.Ticks());
    EXPECT_THROW(DateTime::FromBinary(static_cast<std::int64_t>(kUtcBit | DateTime::MaxTicks) + 1),
                 std::out_of_range);
}

TEST(DateTimeTest, NowComesFromTheInstalledClock) {
    const std::int64_t fixed = DateTime(2019, 5, 31, 10, 20, 30).Ticks();
    const auto clock = std::make_shared<ManualClock>(fixed, TimeSpan::FromHours(8));
    {
        const ScopedClock scope(clock);
        EXPECT_EQ(DateTime::UtcNow().Ticks(), fixed);
        EXPECT_EQ(DateTime::UtcNow().Kind(), DateTimeKind::Utc);
        EXPECT_EQ(DateTime::Now(), DateTime(2019, 5, 31, 18, 20, 30));
        EXPECT_EQ(DateTime::Now().Kind(), DateTimeKind::Local);
        EXPECT_EQ(DateTime::Now().ToUniversalTime(), DateTime::UtcNow());
        // Unspecified counts as local one way and as UTC the other.
        EXPECT_EQ(DateTime(2019, 5, 31, 18, 0, 0).ToUniversalTime(), DateTime(2019, 5, 31, 10, 0, 0));
        EXPECT_EQ(DateTime(2019, 5, 31, 10, 0, 0).ToLocalTime(), DateTime(2019, 5, 31, 18, 0, 0));

        clock->Advance(TimeSpan::FromSeconds(90));
        EXPECT_EQ(DateTime::UtcNow().Ticks(), fixed + 90 * TimeSpan::TicksPerSecond);
        clock->SetLocalOffset(TimeSpan::FromHours(-5));
        EXPECT_EQ(DateTime::Now().Hour(), 5);
    }
    // The scope restored the system clock.
    const std::int64_t systemNow = DateTime::UtcNow().Ticks();
    const std::int64_t expected =
        DateTime::UnixEpochTicks + static_cast<std::int64_t>(std::time(nullptr)) * TimeSpan::TicksPerSecond;
    EXPECT_NEAR(static_cast<double>(systemNow), static_cast<double>(expected),
                5.0 * TimeSpan::TicksPerSecond);
}

TEST(DateTimeTest, SystemClockUsesTheTimeZone) {
    const char* previous = std::getenv("TZ");
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv("TZ", "UTC-8", 1); // POSIX spelling of eight hours east of Greenwich
    ::tzset();
    const platform::SystemClock clock;
    EXPECT_EQ(clock.LocalOffsetTicks(DateTime(2019, 1, 1).Ticks()), 8 * TimeSpan::TicksPerHour);
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    EXPECT_EQ(clock.LocalOffsetTicks(DateTime(2019, 1, 1).Ticks()), 0);
    if (previous != nullptr) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

TEST(DateTimeTest, InvariantText) {
    EXPECT_EQ(DateTime(2019, 5, 31, 18, 20, 30).ToString(), "05/31/2019 18:20:30");
    EXPECT_EQ(DateTime().ToString(), "01/01/0001 00:00:00");
}

TEST(DateTimeTest, PatternTextsReadTheLocalDateOfTheInstant) {
    // Pinned to a zone eight hours ahead of UTC.
    const ScopedClock scope(
        std::make_shared<ManualClock>(DateTime(2020, 1, 1).Ticks(), TimeSpan::FromHours(8)));
    struct Case {
        DateTime value;
        const char* pattern;
        const char* expected;
    };
    const Case cases[] = {
        // 18:20 UTC is 02:20 of the next day there, across a month and a year's end.
        {DateTime(2019, 12, 31, 18, 20, 30, 0, DateTimeKind::Utc), "yyyy/MM/dd", "2020/01/01"},
        {DateTime(2019, 12, 31, 18, 20, 30, 0, DateTimeKind::Utc), "yyyy/MM/dd HH:mm:ss",
         "2020/01/01 02:20:30"},
        {DateTime(2019, 5, 1, 1, 2, 3, 0, DateTimeKind::Utc), "yyyy/MM/dd HH:mm:ss", "2019/05/01 09:02:03"},
        // A local value is read as it is.
        {DateTime(2019, 5, 1, 23, 59, 59, 0, DateTimeKind::Local), "yyyy/MM/dd HH:mm:ss",
         "2019/05/01 23:59:59"},
        {DateTime(9, 3, 4, 5, 6, 7, 0, DateTimeKind::Local), "yyyy/M/d H:m:s", "0009/3/4 5:6:7"},
        {DateTime(2019, 3, 4, 0, 0, 0, 0, DateTimeKind::Local), "yy'年'MM'月'", "19年03月"},
        {DateTime(2019, 3, 4, 0, 0, 0, 0, DateTimeKind::Local), "dd日", "04日"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.ToLocalString(c.pattern), c.expected) << c.pattern;
    }
    EXPECT_EQ(DateTime(2019, 12, 31, 18, 20, 30, 0, DateTimeKind::Utc).ToString("yyyy/MM/dd HH:mm"),
              "2019/12/31 18:20")
        << "the value as it stands";
}

} // namespace
