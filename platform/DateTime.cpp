#include "platform/DateTime.h"

#include "platform/Clock.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace platform {
namespace {

constexpr std::int64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFF;
constexpr std::uint64_t kKindUtcBit = 0x4000'0000'0000'0000ULL;
constexpr std::uint64_t kKindLocalBit = 0x8000'0000'0000'0000ULL;
// A local value whose UTC ticks fell below zero is stored wrapped around this ceiling.
constexpr std::int64_t kTicksCeiling = 0x4000'0000'0000'0000;

constexpr int kDaysPer400Years = 146097;
constexpr int kDaysPer100Years = 36524;
constexpr int kDaysPer4Years = 1461;
constexpr int kDaysPerYear = 365;

constexpr std::array<int, 13> kDaysToMonth365 = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr std::array<int, 13> kDaysToMonth366 = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

[[noreturn]] void ThrowUnrepresentable() {
    throw std::out_of_range("The added or subtracted value results in an un-representable DateTime.");
}

std::int64_t CheckedTicks(std::int64_t ticks) {
    if (ticks < DateTime::MinTicks || ticks > DateTime::MaxTicks) {
        throw std::out_of_range("Ticks must be between DateTime.MinValue.Ticks and DateTime.MaxValue.Ticks.");
    }
    return ticks;
}

std::int64_t DateToTicks(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) {
        throw std::out_of_range("Year, Month, and Day parameters describe an un-representable DateTime.");
    }
    const auto& days = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    const std::size_t m = static_cast<std::size_t>(month);
    if (day < 1 || day > days[m] - days[m - 1]) {
        throw std::out_of_range("Year, Month, and Day parameters describe an un-representable DateTime.");
    }
    const std::int64_t y = year - 1;
    const std::int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[m - 1] + day - 1;
    return n * TimeSpan::TicksPerDay;
}

std::int64_t TimeToTicks(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60 ||
        millisecond < 0 || millisecond >= 1000) {
        throw std::out_of_range("Hour, Minute, and Second parameters describe an un-representable DateTime.");
    }
    return hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
           second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
}

// value x millisecondsPerUnit rounded to whole milliseconds, halves away from zero; NaN and values
// beyond `limit` milliseconds give false.
bool RoundedMilliseconds(double value, double millisecondsPerUnit, double limit, std::int64_t& milliseconds) {
    const double scaled = value * millisecondsPerUnit + (value >= 0 ? 0.5 : -0.5);
    if (!(scaled > -limit && scaled < limit)) {
        return false;
    }
    milliseconds = static_cast<std::int64_t>(scaled);
    return true;
}

// The UTC instant of a local reading. The offset belongs to a UTC instant: guess the instant with the
// offset at the reading taken as UTC, then take the offset that holds there.
std::int64_t LocalToUtcTicks(std::int64_t localTicks) {
    const std::shared_ptr<const Clock> clock = CurrentClock();
    const std::int64_t guess = localTicks - clock->LocalOffsetTicks(localTicks);
    return localTicks - clock->LocalOffsetTicks(guess);
}

} // namespace

TimeSpan TimeSpan::Interval(double value, double millisecondsPerUnit) {
    constexpr double limit =
        static_cast<double>(std::numeric_limits<std::int64_t>::max() / TicksPerMillisecond);
    std::int64_t milliseconds = 0;
    if (!RoundedMilliseconds(value, millisecondsPerUnit, limit, milliseconds)) {
        throw std::overflow_error("TimeSpan overflowed because the duration is too long.");
    }
    return TimeSpan(milliseconds * TicksPerMillisecond);
}

TimeSpan operator+(TimeSpan a, TimeSpan b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a.mTicks, b.mTicks, &sum)) {
        throw std::overflow_error("TimeSpan overflowed because the duration is too long.");
    }
    return TimeSpan(sum);
}

TimeSpan operator-(TimeSpan a, TimeSpan b) {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a.mTicks, b.mTicks, &difference)) {
        throw std::overflow_error("TimeSpan overflowed because the duration is too long.");
    }
    return TimeSpan(difference);
}

TimeSpan operator-(TimeSpan a) {
    if (a.mTicks == std::numeric_limits<std::int64_t>::min()) {
        throw std::overflow_error("Negating the minimum value of a twos complement number is invalid.");
    }
    return TimeSpan(-a.mTicks);
}

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind)
    : mTicks(CheckedTicks(ticks))
    , mKind(kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : mTicks(DateToTicks(year, month, day) + TimeToTicks(hour, minute, second, millisecond))
    , mKind(kind) {}

DateTime DateTime::UtcNow() {
    return DateTime(CurrentClock()->UtcNowTicks(), DateTimeKind::Utc);
}

DateTime DateTime::Now() {
    return UtcNow().ToLocalTime();
}

bool DateTime::IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DateTime::DaysInMonth(int year, int month) {
    if (month < 1 || month > 12 || year < 1 || year > 9999) {
        throw std::out_of_range("Month must be between one and twelve.");
    }
    const auto& days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return days[static_cast<std::size_t>(month)] - days[static_cast<std::size_t>(month) - 1];
}

void DateTime::GetDate(int& year, int& month, int& day) const {
    int n = static_cast<int>(mTicks / TimeSpan::TicksPerDay);
    const int y400 = n / kDaysPer400Years;
    n -= y400 * kDaysPer400Years;
    int y100 = n / kDaysPer100Years;
    if (y100 == 4) {
        y100 = 3; // the last day of a 400-year cycle
    }
    n -= y100 * kDaysPer100Years;
    const int y4 = n / kDaysPer4Years;
    n -= y4 * kDaysPer4Years;
    int y1 = n / kDaysPerYear;
    if (y1 == 4) {
        y1 = 3; // the last day of a leap year
    }
    n -= y1 * kDaysPerYear;
    year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
    const auto& days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    int m = 1;
    while (n >= days[static_cast<std::size_t>(m)]) {
        ++m;
    }
    month = m;
    day = n - days[static_cast<std::size_t>(m) - 1] + 1;
}

int DateTime::Year() const {
    int year = 0, month = 0, day = 0;
    GetDate(year, month, day);
    return year;
}

int DateTime::Month() const {
    int year = 0, month = 0, day = 0;
    GetDate(year, month, day);
    return month;
}

int DateTime::Day() const {
    int year = 0, month = 0, day = 0;
    GetDate(year, month, day);
    return day;
}

DateTime DateTime::Date() const {
    return DateTime(mTicks - mTicks % TimeSpan::TicksPerDay, mKind);
}

DateTime DateTime::AddTicks(std::int64_t value) const {
    std::int64_t ticks = 0;
    if (__builtin_add_overflow(mTicks, value, &ticks) || ticks < MinTicks || ticks > MaxTicks) {
        ThrowUnrepresentable();
    }
    return DateTime(ticks, mKind);
}

namespace {

DateTime AddScaled(const DateTime& base, double value, double millisecondsPerUnit) {
    constexpr double maxMilliseconds = 315'537'897'600'000.0; // the whole range, in milliseconds
    std::int64_t milliseconds = 0;
    if (!RoundedMilliseconds(value, millisecondsPerUnit, maxMilliseconds, milliseconds)) {
        throw std::out_of_range("Value to add was out of range.");
    }
    return base.AddTicks(milliseconds * TimeSpan::TicksPerMillisecond);
}

} // namespace

DateTime DateTime::AddMilliseconds(double value) const {
    return AddScaled(*this, value, 1);
}

DateTime DateTime::AddSeconds(double value) const {
    return AddScaled(*this, value, 1'000);
}

DateTime DateTime::AddMinutes(double value) const {
    return AddScaled(*this, value, 60'000);
}

DateTime DateTime::AddHours(double value) const {
    return AddScaled(*this, value, 3'600'000);
}

DateTime DateTime::AddDays(double value) const {
    return AddScaled(*this, value, 86'400'000);
}

DateTime operator-(DateTime a, TimeSpan b) {
    if (b.Ticks() == std::numeric_limits<std::int64_t>::min()) {
        ThrowUnrepresentable();
    }
    return a.AddTicks(-b.Ticks());
}

DateTime DateTime::ToUniversalTime() const {
    if (mKind == DateTimeKind::Utc) {
        return *this;
    }
    const std::int64_t utc = LocalToUtcTicks(mTicks);
    return DateTime(utc < MinTicks ? MinTicks : (utc > MaxTicks ? MaxTicks : utc), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime() const {
    if (mKind == DateTimeKind::Local) {
        return *this;
    }
    const std::int64_t local = mTicks + CurrentClock()->LocalOffsetTicks(mTicks);
    return DateTime(local < MinTicks ? MinTicks : (local > MaxTicks ? MaxTicks : local), DateTimeKind::Local);
}

std::int64_t DateTime::ToBinary() const {
    switch (mKind) {
    case DateTimeKind::Utc:
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(mTicks) | kKindUtcBit);
    case DateTimeKind::Local: {
        std::int64_t stored = LocalToUtcTicks(mTicks);
        if (stored < 0) {
            stored += kTicksCeiling;
        }
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(stored) | kKindLocalBit);
    }
    case DateTimeKind::Unspecified:
        break;
    }
    return mTicks;
}

DateTime DateTime::FromBinary(std::int64_t data) {
    const std::uint64_t bits = static_cast<std::uint64_t>(data);
    if ((bits & kKindLocalBit) != 0) {
        std::int64_t utc = data & kTicksMask;
        if (utc > kTicksCeiling - TimeSpan::TicksPerDay) {
            utc -= kTicksCeiling;
        }
        const std::int64_t local = utc + CurrentClock()->LocalOffsetTicks(utc);
        return DateTime(local, DateTimeKind::Local);
    }
    const DateTimeKind kind = (bits & kKindUtcBit) != 0 ? DateTimeKind::Utc : DateTimeKind::Unspecified;
    return DateTime(data & kTicksMask, kind);
}

std::string DateTime::ToString() const {
    int year = 0, month = 0, day = 0;
    GetDate(year, month, day);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", month, day, year, Hour(), Minute(),
                  Second());
    return buffer;
}

std::string DateTime::ToString(std::string_view pattern) const {
    int year = 0, month = 0, day = 0;
    GetDate(year, month, day);
    std::string out;
    const auto number = [&out](int value, int digits) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%0*d", digits, value);
        out += buffer;
    };
    std::size_t at = 0;
    while (at < pattern.size()) {
        const char c = pattern[at];
        if (c == '\'') {
            const std::size_t close = pattern.find('\'', at + 1);
            const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
            out.append(pattern.substr(at + 1, end - at - 1));
            at = close == std::string_view::npos ? pattern.size() : close + 1;
            continue;
        }
        std::size_t run = 1;
        while (at + run < pattern.size() && pattern[at + run] == c) {
            ++run;
        }
        const int two = run >= 2 ? 2 : 1;
        switch (c) {
        case 'y':
            if (run >= 3) {
                number(year, static_cast<int>(run));
            } else {
                number(year % 100, static_cast<int>(run));
            }
            break;
        case 'M':
            number(month, two);
            break;
        case 'd':
            number(day, two);
            break;
        case 'H':
            number(Hour(), two);
            break;
        case 'm':
            number(Minute(), two);
            break;
        case 's':
            number(Second(), two);
            break;
        default:
            out.append(pattern.substr(at, run));
            break;
        }
        if (c == 'M' || c == 'd' || c == 'H' || c == 'm' || c == 's') {
            // Runs longer than two are read two at a time ("dddd" is the day twice).
            const std::size_t used = static_cast<std::size_t>(two);
            at += used;
            continue;
        }
        at += run;
    }
    return out;
}

} // namespace platform
