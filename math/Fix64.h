#pragma once

// Fix64: the signed Q31.32 fixed-point number of the deterministic simulation.
//
// Every peer of a lockstep match must compute the same bits, so all arithmetic is integer-only and
// wraps modulo 2^64 through unsigned types (never signed overflow). Floating point enters only through
// the explicit conversions, which presentation code and configuration text use.

#include "math/Int128.h"

#include <compare>
#include <concepts>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

class Fix64 {
public:
    // --- constants of the raw representation --------------------------------------------------
    static constexpr std::int64_t MAX_VALUE = INT64_MAX;
    static constexpr std::int64_t MIN_VALUE = INT64_MIN;
    static constexpr int NUM_BITS = 64;
    static constexpr int FRACTIONAL_PLACES = 32;
    static constexpr std::int64_t ONE = 0x100000000LL;
    static constexpr std::int64_t TEN = 0xA00000000LL;
    static constexpr std::int64_t HALF = 0x80000000LL;
    static constexpr std::int64_t PI_TIMES_2 = 0x6487ED511LL;
    static constexpr std::int64_t PI = 0x3243F6A88LL;
    static constexpr std::int64_t PI_OVER_2 = 0x1921FB544LL;
    static constexpr int LUT_SIZE = 205887;

    // --- named values (defined after the class) -----------------------------------------------
    static const Fix64 MaxValue; // one below MAX_VALUE: what saturating operations return
    static const Fix64 MinValue; // two above MIN_VALUE
    static const Fix64 One, Ten, Half, Zero;
    static const Fix64 PositiveInfinity;                       // raw MAX_VALUE; only IsInfinity recognises it
    static const Fix64 NegativeInfinity;                       // raw MIN_VALUE + 1
    static const Fix64 NaN;                                    // raw MIN_VALUE; only IsNaN recognises it
    static const Fix64 EN1, EN2, EN3, EN4, EN5, EN6, EN7, EN8; // One / 10^k with this type's division
    static const Fix64 Epsilon;                                // EN3
    static const Fix64 Pi, PiOver2, PiTimes2, PiInv, PiOver2Inv;
    static const Fix64 Deg2Rad, Rad2Deg;
    static const Fix64 LutInterval; // 205886 / PiOver2: table steps per radian
    // 2^-32, the smallest step, as decimal text (28 decimals, as far as a decimal type holds it).
    static constexpr std::string_view Precision = "0.0000000002328306436538696289";

    // --- construction and raw access -----------------------------------------------------------
    constexpr Fix64() = default;

    // From an int: exact. Only int converts implicitly; wider integers go through FromLong and raw
    // values through FromRaw, so a raw value is never mistaken for a number.
    template <typename T>
    requires std::same_as<T, int>
    constexpr Fix64(T value)
        : mRaw(static_cast<std::int64_t>(static_cast<std::uint64_t>(value) << 32)) {}

    explicit Fix64(float value)
        : mRaw(FromFloat(value).mRaw) {}
    explicit Fix64(double value)
        : mRaw(FromDouble(value).mRaw) {}

    static constexpr Fix64 FromRaw(std::int64_t raw) {
        Fix64 f;
        f.mRaw = raw;
        return f;
    }
    // Only the low 32 bits of the long count (as a signed 32-bit integer).
    static constexpr Fix64 FromLong(std::int64_t value) { return Fix64(static_cast<int>(value)); }
    // value x 2^32 in single precision, converted toward zero. NaN gives 0; values beyond the range
    // saturate to the raw limits.
    static Fix64 FromFloat(float value);
    // value x 2^32 in double precision, converted toward zero; NaN and out-of-range as FromFloat.
    static Fix64 FromDouble(double value);
    // Exact decimal text (digits, optional '-' and '.'): trunc(value x 2^32). Throws std::overflow_error
    // when the product leaves the 64-bit range and std::invalid_argument on malformed text.
    static Fix64 FromDecimal(std::string_view decimalText);

    constexpr std::int64_t RawValue() const { return mRaw; }

    // Floor (arithmetic shift): -0.5 gives -1.
    constexpr int AsInt() const { return static_cast<int>(mRaw >> 32); }
    constexpr std::int64_t AsLong() const { return mRaw >> 32; }
    float AsFloat() const { return static_cast<float>(mRaw) * 2.3283064365386963e-10f; }
    double AsDouble() const { return static_cast<double>(mRaw) * 2.3283064365386962890625e-10; }
    // The exact value rounded to at most 28 decimals, as a decimal type would hold it.
    std::string AsDecimal() const;
    static constexpr int ToInt(Fix64 v) { return v.AsInt(); }
    static float ToFloat(Fix64 v) { return v.AsFloat(); }

    explicit constexpr operator std::int64_t() const { return AsLong(); }
    explicit operator float() const { return AsFloat(); }
    explicit operator double() const { return AsDouble(); }

    // --- arithmetic ----------------------------------------------------------------------------
    static constexpr Fix64 FastAdd(Fix64 x, Fix64 y) { return FromRaw(WrapAdd(x.mRaw, y.mRaw)); }
    static constexpr Fix64 FastSub(Fix64 x, Fix64 y) { return FromRaw(WrapSub(x.mRaw, y.mRaw)); }
    // floor(x * y / 2^32) of the exact 128-bit product, low 64 bits kept.
    static constexpr Fix64 FastMul(Fix64 x, Fix64 y) {
        // Middle 64 bits of the product, put together with plain shifts (a double-width shift
        // instruction is slow on some processors).
        const auto product = static_cast<UInt128>(static_cast<Int128>(x.mRaw) * y.mRaw);
        const auto low = static_cast<std::uint64_t>(product);
        const auto high = static_cast<std::uint64_t>(product >> 64);
        return FromRaw(static_cast<std::int64_t>((high << 32) | (low >> 32)));
    }
    static constexpr void FastAdd(const Fix64& x, const Fix64& y, Fix64& ret) { ret = FastAdd(x, y); }
    static constexpr void FastSub(const Fix64& x, const Fix64& y, Fix64& ret) { ret = FastSub(x, y); }
    static constexpr void FastMul(const Fix64& x, const Fix64& y, Fix64& ret) { ret = FastMul(x, y); }
    // Raw remainder with the sign of x. Throws std::domain_error for a zero divisor.
    static Fix64 FastMod(Fix64 x, Fix64 y);
    // Exact x * 2^32 / y rounded to nearest (ties away from zero), saturating; y == 0 gives -1.
    static inline Fix64 Divide(Fix64 x, Fix64 y);
    // One / y, bit for bit; a y close to One (the length of a unit vector) takes a short path.
    static inline Fix64 OneOver(Fix64 y);

    static Fix64 OverflowAdd(Fix64 x, Fix64 y);
    static Fix64 OverflowSub(Fix64 x, Fix64 y);
    static Fix64 OverflowMul(Fix64 x, Fix64 y);
    static std::int64_t AddOverflowHelper(std::int64_t x, std::int64_t y, bool& overflow);
    // Leading zero bits of a non-zero value; 64 for zero.
    static int CountLeadingZeroes(std::uint64_t x);

    friend constexpr Fix64 operator+(Fix64 x, Fix64 y) { return FastAdd(x, y); }
    friend constexpr Fix64 operator-(Fix64 x, Fix64 y) { return FastSub(x, y); }
    friend constexpr Fix64 operator*(Fix64 x, Fix64 y) { return FastMul(x, y); }
    friend Fix64 operator/(Fix64 x, Fix64 y) { return Divide(x, y); }
    // MIN_VALUE % -1 gives 0; a zero divisor throws std::domain_error.
    friend Fix64 operator%(Fix64 x, Fix64 y);
    // Negation of raw MIN_VALUE gives MaxValue.
    friend constexpr Fix64 operator-(Fix64 x);

    Fix64& operator+=(Fix64 y) { return *this = *this + y; }
    Fix64& operator-=(Fix64 y) { return *this = *this - y; }
    Fix64& operator*=(Fix64 y) { return *this = *this * y; }
    Fix64& operator/=(Fix64 y) { return *this = *this / y; }
    Fix64& operator%=(Fix64 y) { return *this = *this % y; }

    // --- comparison and identity ---------------------------------------------------------------
    friend constexpr bool operator==(Fix64 a, Fix64 b) = default;
    friend constexpr std::strong_ordering operator<=>(Fix64 a, Fix64 b) = default;
    constexpr bool Equals(Fix64 other) const { return mRaw == other.mRaw; }
    constexpr int GetHashCode() const {
        return static_cast<int>(static_cast<std::uint32_t>(mRaw) ^ static_cast<std::uint32_t>(mRaw >> 32));
    }
    constexpr int CompareTo(Fix64 other) const {
        return mRaw < other.mRaw ? -1 : (mRaw > other.mRaw ? 1 : 0);
    }
    static constexpr bool IsInfinity(Fix64 v) { return v.mRaw == MAX_VALUE || v.mRaw == MIN_VALUE + 1; }
    static constexpr bool IsNaN(Fix64 v) { return v.mRaw == MIN_VALUE; }

    // --- rounding and magnitude ----------------------------------------------------------------
    static constexpr int Sign(Fix64 v) { return v.mRaw < 0 ? -1 : (v.mRaw > 0 ? 1 : 0); }
    static constexpr Fix64 Abs(Fix64 v);
    static constexpr Fix64 FastAbs(Fix64 v) {
        const std::uint64_t mask = static_cast<std::uint64_t>(v.mRaw >> 63);
        return FromRaw(static_cast<std::int64_t>((static_cast<std::uint64_t>(v.mRaw) + mask) ^ mask));
    }
    static constexpr Fix64 Floor(Fix64 v) {
        return FromRaw(static_cast<std::int64_t>(static_cast<std::uint64_t>(v.mRaw) & 0xFFFFFFFF00000000ULL));
    }
    static constexpr Fix64 Ceiling(Fix64 v) {
        return (v.mRaw & 0xFFFFFFFFLL) != 0 ? FastAdd(Floor(v), FromRaw(ONE)) : v;
    }
    // Nearest integer, ties to even; wraps above 2147483647.
    static constexpr Fix64 Round(Fix64 v);
    // Correctly rounded square root. Throws std::out_of_range for a negative value.
    static inline Fix64 Sqrt(Fix64 x);

    // --- trigonometry (radians), table driven ----------------------------------------------------
    static Fix64 Sin(Fix64 x);
    static Fix64 Cos(Fix64 x);
    static Fix64 FastSin(Fix64 x);
    static Fix64 FastCos(Fix64 x);
    // Quarter-wave reduction: a raw angle in [0, PI_OVER_2) and the two mirror flags.
    static std::int64_t ClampSinValue(std::int64_t angle, bool& flipHorizontal, bool& flipVertical);
    static Fix64 Tan(Fix64 x);
    static Fix64 Acos(Fix64 value);
    static Fix64 Asin(Fix64 value);
    static Fix64 Atan(Fix64 y);
    static Fix64 Atan2(Fix64 y, Fix64 x);

    // The three lookup tables (raw values), generated at build time.
    static std::span<const std::int64_t, LUT_SIZE> SinLut();
    static std::span<const std::int64_t, LUT_SIZE> TanLut();
    static std::span<const std::int64_t, LUT_SIZE> AcosLut();

    // --- text ------------------------------------------------------------------------------------
    // Decimal reader of configuration text. Spaces are removed; throws std::invalid_argument with
    // "multi ." or "{c} is not number".
    static Fix64 Parse(std::string_view str);
    // The value as a single-precision number in the fixed-point form "F3" (lossy).
    std::string ToString() const;

private:
    static constexpr std::uint64_t Magnitude(std::int64_t v) {
        return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    }
    // Sqrt away from One.
    static Fix64 SqrtFar(Fix64 x);
    static inline std::uint64_t DivideNarrow(std::uint64_t high, std::uint64_t low, std::uint64_t divisor);
    static inline std::int64_t DivideRaw(std::int64_t x, std::int64_t y);
    // The raw value as a Fix64, out of sight of GCC's tracking of where it came from.
    static inline Fix64 Opaque(std::int64_t raw);
    static constexpr std::int64_t WrapAdd(std::int64_t a, std::int64_t b) {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
    }
    static constexpr std::int64_t WrapSub(std::int64_t a, std::int64_t b) {
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
    }

    std::int64_t mRaw = 0;
};

constexpr Fix64 operator-(Fix64 x) {
    return x.mRaw == Fix64::MIN_VALUE ? Fix64::FromRaw(Fix64::MAX_VALUE - 1) : Fix64::FromRaw(-x.mRaw);
}

constexpr Fix64 Fix64::Abs(Fix64 v) {
    if (v.mRaw == MIN_VALUE) {
        return FromRaw(MAX_VALUE - 1);
    }
    return FromRaw(v.mRaw < 0 ? -v.mRaw : v.mRaw);
}

constexpr Fix64 Fix64::Round(Fix64 v) {
    const std::uint64_t fraction = static_cast<std::uint64_t>(v.mRaw) & 0xFFFFFFFFULL;
    const Fix64 integral = Floor(v);
    if (fraction < 0x80000000ULL) {
        return integral;
    }
    if (fraction > 0x80000000ULL) {
        return FastAdd(integral, FromRaw(ONE));
    }
    return (integral.mRaw & ONE) == 0 ? integral : FastAdd(integral, FromRaw(ONE));
}

// Division is inline: the simulation divides in its innermost loops.
// 128-by-64 unsigned division whose quotient is known to fit in 64 bits (high < divisor).
inline std::uint64_t Fix64::DivideNarrow(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
#if defined(__x86_64__)
    std::uint64_t quotient;
    std::uint64_t remainder;
    asm("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor));
    return quotient;
#else
    const UInt128 numerator = (static_cast<UInt128>(high) << 64) | low;
    return static_cast<std::uint64_t>(numerator / divisor);
#endif
}

inline std::int64_t Fix64::DivideRaw(std::int64_t xl, std::int64_t yl) {
    if (yl == 0) {
        return static_cast<std::int64_t>(0xFFFFFFFF00000000ULL);
    }
    const bool sameSign = ((xl ^ yl) & MIN_VALUE) == 0;
    const std::uint64_t dividend = Magnitude(xl);
    const std::uint64_t divisor = Magnitude(yl);
    // One spare quotient bit below the raw step, then round half up on the magnitude.
    const std::uint64_t high = dividend >> 31;
    const std::uint64_t low = dividend << 33;
    if (high >= divisor) {
        return sameSign ? MaxValue.mRaw : MinValue.mRaw;
    }
    const std::uint64_t doubled = DivideNarrow(high, low, divisor);
    const std::uint64_t rounded = (doubled + 1) >> 1;
    return static_cast<std::int64_t>(sameSign ? rounded : 0 - rounded);
}

inline Fix64 Fix64::Opaque(std::int64_t raw) {
#if defined(__GNUC__) && !defined(__clang__)
    // Merging the branches that made raw, GCC loses sight of its being a plain 64-bit number and
    // would multiply it as a full 128-bit one (three multiplications instead of one); an empty asm
    // hands it on as it is.
    asm("" : "+r"(raw));
#endif
    return FromRaw(raw);
}

inline Fix64 Fix64::Divide(Fix64 x, Fix64 y) {
    return Opaque(DivideRaw(x.mRaw, y.mRaw));
}

inline Fix64 Fix64::Sqrt(Fix64 x) {
    // Close to One, as the squared lengths of unit vectors are: with x = 2^32 + e (raw), the root of
    // x * 2^32 is 2^32 + e/2 - e^2/2^35 + ..., which rounds to 2^32 + floor(e / 2) while |e| < 2^17.
    constexpr std::uint64_t kNearOne = std::uint64_t{1} << 16;
    const std::uint64_t e = static_cast<std::uint64_t>(x.mRaw) - static_cast<std::uint64_t>(ONE);
    if (e + kNearOne < 2 * kNearOne) {
        return FromRaw(ONE + (static_cast<std::int64_t>(e) >> 1));
    }
    return SqrtFar(x);
}

inline Fix64 Fix64::OneOver(Fix64 y) {
    // With y = 2^32 + m (raw), 2^64 / y = 2^32 - m + m^2 / 2^32 - ..., and Divide's rounding of that
    // is 2^32 - m while |m| < 2^15.
    constexpr std::uint64_t kNearOne = std::uint64_t{1} << 15;
    return Opaque(static_cast<std::uint64_t>(y.mRaw) - static_cast<std::uint64_t>(ONE) + kNearOne <
                          2 * kNearOne
                      ? WrapSub(2 * ONE, y.mRaw)
                      : DivideRaw(ONE, y.mRaw));
}

inline constexpr Fix64 Fix64::MaxValue = Fix64::FromRaw(MAX_VALUE - 1);
inline constexpr Fix64 Fix64::MinValue = Fix64::FromRaw(MIN_VALUE + 2);
inline constexpr Fix64 Fix64::One = Fix64::FromRaw(ONE);
inline constexpr Fix64 Fix64::Ten = Fix64::FromRaw(TEN);
inline constexpr Fix64 Fix64::Half = Fix64::FromRaw(HALF);
inline constexpr Fix64 Fix64::Zero = Fix64::FromRaw(0);
inline constexpr Fix64 Fix64::PositiveInfinity = Fix64::FromRaw(MAX_VALUE);
inline constexpr Fix64 Fix64::NegativeInfinity = Fix64::FromRaw(MIN_VALUE + 1);
inline constexpr Fix64 Fix64::NaN = Fix64::FromRaw(MIN_VALUE);
// One divided by 10^k with this type's rounded division; the tests derive them again.
inline constexpr Fix64 Fix64::EN1 = Fix64::FromRaw(429496730);
inline constexpr Fix64 Fix64::EN2 = Fix64::FromRaw(42949673);
inline constexpr Fix64 Fix64::EN3 = Fix64::FromRaw(4294967);
inline constexpr Fix64 Fix64::EN4 = Fix64::FromRaw(429497);
inline constexpr Fix64 Fix64::EN5 = Fix64::FromRaw(42950);
inline constexpr Fix64 Fix64::EN6 = Fix64::FromRaw(4295);
inline constexpr Fix64 Fix64::EN7 = Fix64::FromRaw(429);
inline constexpr Fix64 Fix64::EN8 = Fix64::FromRaw(43);
inline constexpr Fix64 Fix64::Epsilon = Fix64::EN3;
inline constexpr Fix64 Fix64::Pi = Fix64::FromRaw(PI);
inline constexpr Fix64 Fix64::PiOver2 = Fix64::FromRaw(PI_OVER_2);
inline constexpr Fix64 Fix64::PiTimes2 = Fix64::FromRaw(PI_TIMES_2);
inline constexpr Fix64 Fix64::PiInv = Fix64::FromRaw(1367130551);      // decimal 1/pi, truncated
inline constexpr Fix64 Fix64::PiOver2Inv = Fix64::FromRaw(2734261102); // decimal 2/pi, truncated
inline constexpr Fix64 Fix64::Deg2Rad = Fix64::FromRaw(74961321);      // Pi / 180
inline constexpr Fix64 Fix64::Rad2Deg = Fix64::FromRaw(246083499217);  // 180 / Pi
inline constexpr Fix64 Fix64::LutInterval = Fix64::FromRaw(562946081331096);

template <>
struct std::hash<Fix64> {
    std::size_t operator()(Fix64 v) const noexcept { return static_cast<std::size_t>(v.GetHashCode()); }
};
