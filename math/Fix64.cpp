#include "math/Fix64.h"

#include "platform/NumberText.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Truncating conversion of an already scaled product. The hardware behaviour for NaN and values
// beyond the range differs between processors, so it is pinned here: NaN gives 0, the rest saturates.
template <typename Real>
std::int64_t TruncateToRaw(Real scaled) {
    if (std::isnan(scaled)) {
        return 0;
    }
    if (scaled >= static_cast<Real>(9223372036854775808.0)) {
        return Fix64::MAX_VALUE;
    }
    if (scaled < static_cast<Real>(-9223372036854775808.0)) {
        return Fix64::MIN_VALUE;
    }
    return static_cast<std::int64_t>(scaled);
}

// The root of raw * 2^32 for a non-negative raw value, rounded to nearest (a tie cannot occur: the
// square of a half is never a whole number).
std::uint64_t RoundedScaledSqrt(std::int64_t raw) {
    // Seed from the double root (sqrt(raw * 2^32) = sqrt(raw) * 2^16), which lies within two steps,
    // then settle the floor root s exactly in integers, so the result never depends on the
    // floating-point unit. The remainder n - s^2 is then below 2^51 in magnitude, so its low 64 bits
    // are all of it: n = raw * 2^32 and s^2 are formed modulo 2^64. Only the seed is squared: the
    // remainder follows s by (s +- 1)^2 = s^2 +- 2s + 1. Roots stay below 2^48.
    auto s = static_cast<std::int64_t>(std::sqrt(static_cast<double>(raw)) * 65536.0);
    const std::uint64_t n = static_cast<std::uint64_t>(raw) << 32;
    auto remainder =
        static_cast<std::int64_t>(n - static_cast<std::uint64_t>(s) * static_cast<std::uint64_t>(s));
    while (remainder < 0) {
        --s;
        remainder += 2 * s + 1;
    }
    while (remainder > 2 * s) {
        remainder -= 2 * s + 1;
        ++s;
    }
    // Rounded up when the remainder exceeds s, that is when n lies past (s + 1/2)^2.
    return static_cast<std::uint64_t>(remainder > s ? s + 1 : s);
}

} // namespace

Fix64 Fix64::FromFloat(float value) {
    return FromRaw(TruncateToRaw(value * 4294967296.0f));
}

Fix64 Fix64::FromDouble(double value) {
    return FromRaw(TruncateToRaw(value * 4294967296.0));
}

Fix64 Fix64::FromDecimal(std::string_view text) {
    // Exact: value = digits / 10^scale, raw = trunc(digits * 2^32 / 10^scale).
    bool negative = false;
    std::size_t i = 0;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        i = 1;
    }
    UInt128 digits = 0;
    int scale = 0;
    bool seenPoint = false;
    bool anyDigit = false;
    constexpr UInt128 kDigitLimit = static_cast<UInt128>(1) << 90;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (c < '0' || c > '9') {
            throw std::invalid_argument("not a decimal number");
        }
        anyDigit = true;
        if (digits >= kDigitLimit) {
            if (!seenPoint) {
                throw std::overflow_error("Value was either too large or too small for a Decimal.");
            }
            continue; // further fraction digits cannot move a 32-bit binary fraction
        }
        digits = digits * 10 + static_cast<unsigned>(c - '0');
        if (seenPoint) {
            ++scale;
        }
    }
    if (!anyDigit) {
        throw std::invalid_argument("not a decimal number");
    }
    UInt128 pow10 = 1;
    for (int k = 0; k < scale; ++k) {
        pow10 *= 10;
    }
    // digits < 2^90 and the quotient is needed only when it fits 64 bits; scale the integer part
    // and the fraction separately so that digits * 2^32 never overflows.
    const UInt128 whole = digits / pow10;
    const UInt128 fraction = digits % pow10;
    if (whole >= (static_cast<UInt128>(1) << 32)) {
        throw std::overflow_error("Value was either too large or too small for an Int64.");
    }
    const UInt128 magnitude = (whole << 32) + ((fraction << 32) / pow10);
    const UInt128 limit = negative ? (static_cast<UInt128>(1) << 63) : (static_cast<UInt128>(1) << 63) - 1;
    if (magnitude > limit) {
        throw std::overflow_error("Value was either too large or too small for an Int64.");
    }
    const auto bits = static_cast<std::uint64_t>(magnitude);
    return FromRaw(static_cast<std::int64_t>(negative ? 0 - bits : bits));
}

std::string Fix64::AsDecimal() const {
    // raw / 2^32 has at most 32 decimals; keep 28, rounded half to even as a decimal type does.
    const bool negative = mRaw < 0;
    const std::uint64_t magnitude = Magnitude(mRaw);
    const std::uint64_t whole = magnitude >> 32;
    UInt128 fraction = magnitude & 0xFFFFFFFFULL; // numerator over 2^32
    std::string decimals;
    for (int k = 0; k < 32; ++k) {
        fraction *= 10;
        decimals.push_back(static_cast<char>('0' + static_cast<int>(fraction >> 32)));
        fraction &= 0xFFFFFFFFULL;
    }
    constexpr std::size_t kScale = 28;
    const bool tail = decimals.find_first_not_of('0', kScale + 1) != std::string::npos;
    const char next = decimals[kScale];
    decimals.resize(kScale);
    std::string integral = std::to_string(whole);
    const bool odd = ((decimals.back() - '0') & 1) != 0;
    if (next > '5' || (next == '5' && (tail || odd))) {
        int pos = static_cast<int>(kScale) - 1;
        while (pos >= 0 && decimals[static_cast<std::size_t>(pos)] == '9') {
            decimals[static_cast<std::size_t>(pos)] = '0';
            --pos;
        }
        if (pos >= 0) {
            ++decimals[static_cast<std::size_t>(pos)];
        } else {
            integral = std::to_string(whole + 1);
        }
    }
    while (!decimals.empty() && decimals.back() == '0') {
        decimals.pop_back();
    }
    std::string text = negative ? "-" : "";
    text += integral;
    if (!decimals.empty()) {
        text += '.';
        text += decimals;
    }
    return text;
}

Fix64 Fix64::FastMod(Fix64 x, Fix64 y) {
    if (y.mRaw == 0) {
        throw std::domain_error("Attempted to divide by zero.");
    }
    if (y.mRaw == -1) {
        return Zero; // the one quotient that does not fit; its remainder is 0 anyway
    }
    return FromRaw(x.mRaw % y.mRaw);
}

Fix64 operator%(Fix64 x, Fix64 y) {
    if (x.mRaw == Fix64::MIN_VALUE && y.mRaw == -1) {
        return Fix64::Zero;
    }
    return Fix64::FastMod(x, y);
}

Fix64 Fix64::OverflowAdd(Fix64 x, Fix64 y) {
    const std::int64_t sum = WrapAdd(x.mRaw, y.mRaw);
    if (((~(x.mRaw ^ y.mRaw) & (x.mRaw ^ sum)) & MIN_VALUE) != 0) {
        return FromRaw(x.mRaw > 0 ? MAX_VALUE : MIN_VALUE);
    }
    return FromRaw(sum);
}

Fix64 Fix64::OverflowSub(Fix64 x, Fix64 y) {
    const std::int64_t diff = WrapSub(x.mRaw, y.mRaw);
    if ((((x.mRaw ^ y.mRaw) & (x.mRaw ^ diff)) & MIN_VALUE) != 0) {
        return FromRaw(x.mRaw < 0 ? MIN_VALUE : MAX_VALUE);
    }
    return FromRaw(diff);
}

Fix64 Fix64::OverflowMul(Fix64 x, Fix64 y) {
    const Int128 product = (static_cast<Int128>(x.mRaw) * y.mRaw) >> 32;
    if (product > MAX_VALUE || product < MIN_VALUE) {
        return ((x.mRaw ^ y.mRaw) >= 0) ? MaxValue : MinValue;
    }
    return FromRaw(static_cast<std::int64_t>(product));
}

std::int64_t Fix64::AddOverflowHelper(std::int64_t x, std::int64_t y, bool& overflow) {
    const std::int64_t sum = WrapAdd(x, y);
    overflow |= ((x ^ y ^ sum) & MIN_VALUE) != 0;
    return sum;
}

int Fix64::CountLeadingZeroes(std::uint64_t x) {
    return x == 0 ? 64 : __builtin_clzll(x);
}

Fix64 Fix64::SqrtFar(Fix64 x) {
    if (x.mRaw < 0) {
        throw std::out_of_range("Negative value passed to Sqrt (Parameter 'x')");
    }
    return FromRaw(static_cast<std::int64_t>(RoundedScaledSqrt(x.mRaw)));
}

Fix64 Fix64::Parse(std::string_view str) {
    std::int64_t integral = 0;
    std::int64_t fraction = 0;
    std::uint32_t divisor = 1;
    bool negative = false;
    bool inFraction = false;
    std::size_t position = 0; // position in the text with its spaces removed
    for (const char c : str) {
        if (c == ' ') {
            continue;
        }
        const std::size_t i = position++;
        if (i == 0 && c == '-') {
            negative = true;
        } else if (c >= '0' && c <= '9') {
            const std::int64_t digit = static_cast<std::int64_t>(c - '0') * ONE;
            if (inFraction) {
                fraction = WrapAdd(FastMul(FromRaw(fraction), Ten).mRaw, digit);
                divisor *= 10u;
            } else {
                integral = WrapAdd(FastMul(FromRaw(integral), Ten).mRaw, digit);
            }
        } else if (c == '.') {
            if (inFraction) {
                throw std::invalid_argument("multi .");
            }
            inFraction = true;
        } else {
            throw std::invalid_argument(std::string(1, c) + " is not number");
        }
    }
    const Fix64 sum = FromRaw(fraction) / Fix64(static_cast<int>(divisor)) + FromRaw(integral);
    return negative ? -sum : sum;
}

std::string Fix64::ToString() const {
    return platform::FormatSingleFixed(AsFloat(), 3);
}
