#pragma once

// Date-time values of the platform: 100-nanosecond ticks since 0001-01-01 00:00:00 in the proleptic
// Gregorian calendar, up to 9999-12-31 23:59:59.9999999, with a kind that says whether the value is
// UTC, local time or unspecified. The current time comes from the injectable clock (platform/Clock.h),
// so tests can pin "now".

#include "platform/TimeSpan.h"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
public:
    static constexpr std::int64_t MinTicks = 0;
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
    // Ticks of 1970-01-01 00:00:00.
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    // 0001-01-01 00:00:00, unspecified: the "zero date".
    constexpr DateTime() = default;
    // Throws std::out_of_range outside [MinTicks, MaxTicks].
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    // Throws std::out_of_range for a combination that does not exist (month 13, 31 April, 29 February
    // of a common year, hour 24 ...).
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime UtcNow();
    static DateTime Now();

    static bool IsLeapYear(int year);
    // Throws std::out_of_range for a month outside 1 to 12 or a year outside 1 to 9999.
    static int DaysInMonth(int year, int month);

    constexpr std::int64_t Ticks() const { return mTicks; }
    constexpr DateTimeKind Kind() const { return mKind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>((mTicks / TimeSpan::TicksPerHour) % 24); }
    int Minute() const { return static_cast<int>((mTicks / TimeSpan::TicksPerMinute) % 60); }
    int Second() const { return static_cast<int>((mTicks / TimeSpan::TicksPerSecond) % 60); }
    int Millisecond() const { return static_cast<int>((mTicks / TimeSpan::TicksPerMillisecond) % 1000); }
    // Midnight of the same day, same kind.
    DateTime Date() const;
    TimeSpan TimeOfDay() const { return TimeSpan(mTicks % TimeSpan::TicksPerDay); }

    // Each keeps the kind. Floating amounts are rounded to the nearest millisecond (halves away from
    // zero) as the platform does; a result outside the range throws std::out_of_range.
    DateTime Add(TimeSpan value) const { return AddTicks(value.Ticks()); }
    DateTime AddTicks(std::int64_t value) const;
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;

    // UTC and local views of the same instant, with the current clock's local offset. An unspecified
    // value counts as local for ToUniversalTime and as UTC for ToLocalTime.
    DateTime ToUniversalTime() const;
    DateTime ToLocalTime() const;

    // The 64-bit binary form: bits 0 to 61 the ticks, bits 62 and 63 the kind (01 UTC, 00 unspecified).
    // A local value is stored as its UTC ticks with bit 63 set and is turned back into local time by
    // FromBinary; FromBinary throws std::out_of_range for ticks outside the range.
    std::int64_t ToBinary() const;
    static DateTime FromBinary(std::int64_t data);

    // Invariant text "MM/dd/yyyy HH:mm:ss", e.g. "05/31/2019 18:20:30".
    std::string ToString() const;
    // The value as it stands in a custom pattern: "yyyy" the four-digit year ("yy" its last two digits),
    // "MM" and "M" the month, "dd" and "d" the day, "HH" and "H" the hour of 24, "mm" and "m" the minute,
    // "ss" and "s" the second (the doubled ones with a leading zero); text in single quotes and every
    // other character are copied as they are ('/' and ':' are the invariant separators). E.g.
    // "yyyy/MM/dd HH:mm:ss" gives "2019/05/31 18:20:30".
    std::string ToString(std::string_view pattern) const;
    // The local reading of the instant (ToLocalTime) in a custom pattern: the dates a player reads.
    std::string ToLocalString(std::string_view pattern) const { return ToLocalTime().ToString(pattern); }

    // Instants compare by ticks alone; the kind is not looked at.
    friend bool operator==(DateTime a, DateTime b) { return a.mTicks == b.mTicks; }
    friend std::strong_ordering operator<=>(DateTime a, DateTime b) { return a.mTicks <=> b.mTicks; }
    friend DateTime operator+(DateTime a, TimeSpan b) { return a.Add(b); }
    friend DateTime operator-(DateTime a, TimeSpan b);
    friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a.mTicks - b.mTicks); }

private:
    // Year, month and day of the value.
    void GetDate(int& year, int& month, int& day) const;

    std::int64_t mTicks = 0;
    DateTimeKind mKind = DateTimeKind::Unspecified;
};

} // namespace platform
