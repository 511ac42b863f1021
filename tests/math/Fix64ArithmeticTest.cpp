#include "math/Fix64.h"
#include "math/Fix64Literal.h"
#include "math/Int128.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::int64_t kMax = Fix64::MAX_VALUE;
constexpr std::int64_t kMin = Fix64::MIN_VALUE;

Fix64 Raw(std::int64_t raw) {
    return Fix64::FromRaw(raw);
}

struct BinaryCase {
    const char* what;
    std::int64_t x;
    std::int64_t y;
    std::int64_t expected;
};

// Inputs where the fast and the step-by-step forms are most likely to part: the raw extremes,
// powers of two, divisors with trailing zero nibbles, and quotients at the edge of the range.
std::vector<std::int64_t> EdgeRawValues() {
    std::vector<std::int64_t> values = {0,
                                        1,
                                        -1,
                                        2,
                                        -2,
                                        3,
                                        7,
                                        15,
                                        16,
                                        17,
                                        Fix64::ONE,
                                        -Fix64::ONE,
                                        Fix64::HALF,
                                        kMax,
                                        kMin,
                                        kMax - 1,
                                        kMin + 1,
                                        kMin + 2,
                                        0x7FFFFFFF,
                                        0x80000000,
                                        0xFFFFFFFF,
                                        0x100000001,
                                        0x123456789ABCDEF,
                                        -0x123456789ABCDEF,
                                        Fix64::PI,
                                        Fix64::PI_OVER_2,
                                        429496730};
    for (int shift = 0; shift < 63; ++shift) {
        values.push_back(std::int64_t{1} << shift);
        values.push_back(-(std::int64_t{1} << shift));
        values.push_back((std::int64_t{1} << shift) - 1);
        values.push_back((std::int64_t{1} << shift) + 1);
    }
    return values;
}

TEST(Fix64Division, ListedResults) {
    const BinaryCase cases[] = {
        {"1 / 0 gives -1", Fix64::ONE, 0, static_cast<std::int64_t>(0xFFFFFFFF00000000ULL)},
        {"0 / 0 gives -1", 0, 0, static_cast<std::int64_t>(0xFFFFFFFF00000000ULL)},
        {"1 / 3", Fix64::ONE, 3 * Fix64::ONE, 1431655765},
        {"2 / 3 rounds up", 2 * Fix64::ONE, 3 * Fix64::ONE, 2863311531},
        {"2^30 / 2^-2 saturates high", Fix64::ONE << 30, Fix64::ONE >> 2, Fix64::MaxValue.RawValue()},
        {"-2^30 / 2^-2 saturates low", -(Fix64::ONE << 30), Fix64::ONE >> 2, Fix64::MinValue.RawValue()},
        {"-1 / 3 rounds away from zero", -Fix64::ONE, 3 * Fix64::ONE, -1431655765},
        {"one raw step halved ties away", 1, 2 * Fix64::ONE, 1},
        {"negative tie away from zero", -1, 2 * Fix64::ONE, -1},
        {"raw min by one", kMin, Fix64::ONE, Fix64::MinValue.RawValue()},
        {"raw min by minus one", kMin, -Fix64::ONE, Fix64::MaxValue.RawValue()},
        {"zero by negative", 0, -Fix64::ONE, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ((Raw(c.x) / Raw(c.y)).RawValue(), c.expected) << c.what;
        EXPECT_EQ(fix64_literal::Divide(c.x, c.y), c.expected) << c.what << " (step-by-step)";
    }
}

TEST(Fix64Division, MatchesStepByStepOnEdgeValues) {
    const auto values = EdgeRawValues();
    for (const std::int64_t x : values) {
        for (const std::int64_t y : values) {
            ASSERT_EQ(Fix64::Divide(Raw(x), Raw(y)).RawValue(), fix64_literal::Divide(x, y))
                << "x=" << x << " y=" << y;
        }
    }
}

TEST(Fix64Division, MatchesStepByStepOnSeededRandomValues) {
    std::mt19937_64 rng(20261226);
    // Mixed magnitudes: full-width raw values, small ones, and values near one.
    auto draw = [&rng]() -> std::int64_t {
        const auto bits = static_cast<std::int64_t>(rng());
        switch (rng() % 4) {
        case 0:
            return bits;
        case 1:
            return bits >> (rng() % 63);
        case 2:
            return (bits >> 40) + Fix64::ONE;
        default:
            return bits & ~((std::int64_t{1} << (rng() % 40)) - 1); // trailing zero bits
        }
    };
    for (int i = 0; i < 400000; ++i) {
        const std::int64_t x = draw();
        const std::int64_t y = draw();
        ASSERT_EQ(Fix64::Divide(Raw(x), Raw(y)).RawValue(), fix64_literal::Divide(x, y))
            << "x=" << x << " y=" << y;
    }
}

TEST(Fix64Sqrt, ListedResults) {
    EXPECT_EQ(Fix64::Sqrt(Fix64::Zero).RawValue(), 0);
    EXPECT_EQ(Fix64::Sqrt(Fix64(2)).RawValue(), 6074001000);
    EXPECT_EQ(Fix64::Sqrt(Fix64(4)), Fix64(2));
    EXPECT_EQ(Fix64::Sqrt(Fix64::One), Fix64::One);
    EXPECT_THROW(Fix64::Sqrt(Raw(-1)), std::out_of_range);
    EXPECT_THROW(Fix64::Sqrt(Raw(kMin)), std::out_of_range);
}

TEST(Fix64Sqrt, MatchesStepByStep) {
    for (const std::int64_t x : EdgeRawValues()) {
        if (x >= 0) {
            ASSERT_EQ(Fix64::Sqrt(Raw(x)).RawValue(), fix64_literal::Sqrt(x)) << "x=" << x;
        }
    }
    std::mt19937_64 rng(5489);
    for (int i = 0; i < 400000; ++i) {
        const auto x = static_cast<std::int64_t>(rng() >> (1 + rng() % 63));
        ASSERT_EQ(Fix64::Sqrt(Raw(x)).RawValue(), fix64_literal::Sqrt(x)) << "x=" << x;
    }
}

namespace {

// The square root as it was before its integer settling followed the square by differences: three
// full products per call. Kept to show that the faster form gives the same raw value for every input.
std::int64_t SqrtWithFullProducts(std::int64_t raw) {
    const UInt128 n = static_cast<UInt128>(raw) << 32;
    auto s = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(raw)) * 65536.0);
    auto square = [](std::uint64_t v) {
        return static_cast<UInt128>(v) * v;
    };
    while (square(s) > n) {
        --s;
    }
    while (square(s + 1) <= n) {
        ++s;
    }
    const UInt128 remainder = n - square(s);
    return static_cast<std::int64_t>(remainder > s ? s + 1 : s);
}

} // namespace

TEST(Fix64Sqrt, MatchesTheFormWithFullProductsEverywhere) {
    // Every raw value up to 2^22, the ends of the range, and wide random values.
    for (std::int64_t x = 0; x <= (std::int64_t{1} << 22); ++x) {
        ASSERT_EQ(Fix64::Sqrt(Raw(x)).RawValue(), SqrtWithFullProducts(x)) << "x=" << x;
    }
    for (std::int64_t x = kMax; x > kMax - (1 << 16); --x) {
        ASSERT_EQ(Fix64::Sqrt(Raw(x)).RawValue(), SqrtWithFullProducts(x)) << "x=" << x;
    }
    std::mt19937_64 rng(20261227);
    for (int i = 0; i < 2000000; ++i) {
        const auto x = static_cast<std::int64_t>(rng() >> (1 + rng() % 63));
        ASSERT_EQ(Fix64::Sqrt(Raw(x)).RawValue(), SqrtWithFullProducts(x)) << "x=" << x;
    }
    // Where the floor root or the rounding turns: the raw values around r^2 / 2^32 and
    // (r + 1/2)^2 / 2^32 for random roots r.
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t r = rng() >> (17 + rng() % 47); // below 2^47, whose square fits the range
        const UInt128 whole = static_cast<UInt128>(r) * r;
        const UInt128 half = whole + r; // (r + 1/2)^2 - 1/4
        for (const UInt128 edge : {whole, half}) {
            const auto centre = static_cast<std::int64_t>(edge >> 32);
            for (std::int64_t x = centre - 2; x <= centre + 2; ++x) {
                if (x >= 0 && x <= kMax) {
                    ASSERT_EQ(Fix64::Sqrt(Raw(x)).RawValue(), SqrtWithFullProducts(x)) << "x=" << x;
                }
            }
        }
    }
}

TEST(Fix64Multiplication, FloorsTheExactProductAndWraps) {
    const BinaryCase cases[] = {
        {"raw -1 times raw 1 floors to -1", -1, 1, -1},
        {"raw 1 times raw 1 floors to 0", 1, 1, 0},
        {"EN1 times 10 is not one", Fix64::EN1.RawValue(), Fix64::TEN, 4294967300},
        {"2.5 times -2", 5 * Fix64::HALF, -2 * Fix64::ONE, -5 * Fix64::ONE},
        {"wraps past the range", Fix64::ONE << 30, 2 * Fix64::ONE, kMin},
        {"max times max keeps the low bits", kMax, kMax, -Fix64::ONE},
    };
    for (const auto& c : cases) {
        EXPECT_EQ((Raw(c.x) * Raw(c.y)).RawValue(), c.expected) << c.what;
        Fix64 byRef;
        Fix64::FastMul(Raw(c.x), Raw(c.y), byRef);
        EXPECT_EQ(byRef.RawValue(), c.expected) << c.what << " (by reference)";
    }
}

TEST(Fix64Arithmetic, AdditionAndNegationWrapOrSaturateAsDefined) {
    EXPECT_LT((Fix64::MaxValue + Fix64::One).RawValue(), 0);
    EXPECT_EQ((Raw(kMin) - Raw(1)).RawValue(), kMax);
    EXPECT_EQ((-Raw(kMin)).RawValue(), Fix64::MaxValue.RawValue());
    EXPECT_EQ((-Raw(5)).RawValue(), -5);
    EXPECT_EQ(Fix64::OverflowAdd(Fix64::PositiveInfinity, Raw(1)).RawValue(), kMax);
    EXPECT_EQ(Fix64::OverflowAdd(Raw(kMin), Raw(-1)).RawValue(), kMin);
    EXPECT_EQ(Fix64::OverflowAdd(Fix64::One, Fix64::One), Fix64(2));
    EXPECT_EQ(Fix64::OverflowSub(Raw(kMin), Raw(1)).RawValue(), kMin);
    EXPECT_EQ(Fix64::OverflowSub(Raw(kMax), Raw(-1)).RawValue(), kMax);
    EXPECT_EQ(Fix64::OverflowSub(Fix64(3), Fix64(5)), Fix64(-2));
    EXPECT_EQ(Fix64::OverflowMul(Fix64(65536), Fix64(65536)), Fix64::MaxValue);
    EXPECT_EQ(Fix64::OverflowMul(Fix64(-65536), Fix64(65536)), Fix64::MinValue);
    EXPECT_EQ(Fix64::OverflowMul(Fix64(-3), Fix64(5)), Fix64(-15));
}

TEST(Fix64Arithmetic, AddOverflowHelperSetsButNeverClears) {
    bool overflow = false;
    EXPECT_EQ(Fix64::AddOverflowHelper(1, 2, overflow), 3);
    EXPECT_FALSE(overflow);
    EXPECT_EQ(Fix64::AddOverflowHelper(kMax, 1, overflow), kMin);
    EXPECT_TRUE(overflow);
    Fix64::AddOverflowHelper(1, 2, overflow);
    EXPECT_TRUE(overflow);
}

TEST(Fix64Arithmetic, RemainderTruncatesAndGuardsTheOneOverflowingQuotient) {
    EXPECT_EQ(Fix64(7) % Fix64(3), Fix64(1));
    EXPECT_EQ(Fix64(-7) % Fix64(3), Fix64(-1));
    EXPECT_EQ(Fix64(7) % Fix64(-3), Fix64(1));
    EXPECT_EQ((Raw(kMin) % Raw(-1)).RawValue(), 0);
    EXPECT_EQ(Fix64::FastMod(Raw(kMin), Raw(-1)).RawValue(), 0); // traps in hardware; defined here
    EXPECT_THROW(Fix64(1) % Fix64::Zero, std::domain_error);
    EXPECT_THROW(Fix64::FastMod(Fix64(1), Fix64::Zero), std::domain_error);
}

TEST(Fix64Rounding, FloorCeilingRoundAndMagnitude) {
    const Fix64 minusHalf = -Fix64::Half;
    EXPECT_EQ(Fix64::Floor(minusHalf), Fix64(-1));
    EXPECT_EQ(Fix64::Ceiling(minusHalf), Fix64::Zero);
    EXPECT_EQ(Fix64::Ceiling(Fix64(2147483647) + Fix64::Half), Fix64(-2147483647 - 1));
    EXPECT_EQ(Fix64::Ceiling(Fix64(3)), Fix64(3));
    EXPECT_EQ(minusHalf.AsInt(), -1);
    EXPECT_EQ(static_cast<std::int64_t>(minusHalf), -1);

    struct {
        std::int64_t raw;
        int expected;
    } const rounds[] = {
        {5 * Fix64::HALF, 2},   {7 * Fix64::HALF, 4},    {-5 * Fix64::HALF, -2},
        {-7 * Fix64::HALF, -4}, {Fix64::ONE + 1, 1},     {Fix64::ONE + Fix64::HALF + 1, 2},
        {Fix64::HALF - 1, 0},   {-(Fix64::HALF - 1), 0},
    };
    for (const auto& r : rounds) {
        EXPECT_EQ(Fix64::Round(Raw(r.raw)), Fix64(r.expected)) << r.raw;
    }
    EXPECT_EQ(Fix64::Round(Fix64(2147483647) + Fix64::Half), Fix64(-2147483647 - 1));

    EXPECT_EQ(Fix64::Abs(Raw(kMin)), Fix64::MaxValue);
    EXPECT_EQ(Fix64::FastAbs(Raw(kMin)).RawValue(), kMin);
    EXPECT_EQ(Fix64::Abs(Fix64(-3)), Fix64(3));
    EXPECT_EQ(Fix64::FastAbs(Fix64(-3)), Fix64(3));
    EXPECT_EQ(Fix64::Sign(Fix64(-3)), -1);
    EXPECT_EQ(Fix64::Sign(Fix64::Zero), 0);
    EXPECT_EQ(Fix64::Sign(Raw(1)), 1);
}

TEST(Fix64Identity, EqualityHashOrderAndSpecialValues) {
    EXPECT_EQ(Raw(0x0000000100000001).GetHashCode(), 0);
    EXPECT_EQ(Fix64(2).CompareTo(Fix64(3)), -1);
    EXPECT_EQ(Fix64(3).CompareTo(Fix64(3)), 0);
    EXPECT_EQ(Fix64(-1).CompareTo(Fix64(-2)), 1);
    EXPECT_TRUE(Fix64(3).Equals(Fix64(3)));
    EXPECT_TRUE(Fix64::IsInfinity(Fix64::PositiveInfinity));
    EXPECT_TRUE(Fix64::IsInfinity(Fix64::NegativeInfinity));
    EXPECT_FALSE(Fix64::IsInfinity(Fix64::MaxValue));
    EXPECT_TRUE(Fix64::IsNaN(Fix64::NaN));
    EXPECT_FALSE(Fix64::IsNaN(Fix64::MinValue));
    EXPECT_EQ(Fix64::CountLeadingZeroes(1), 63);
    EXPECT_EQ(Fix64::CountLeadingZeroes(0x8000000000000000ULL), 0);
}

TEST(Fix64Constants, DerivedValuesMatchTheirDefinitions) {
    const int powers[] = {10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
    const Fix64 listed[] = {Fix64::EN1, Fix64::EN2, Fix64::EN3, Fix64::EN4,
                            Fix64::EN5, Fix64::EN6, Fix64::EN7, Fix64::EN8};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Fix64::One / Fix64(powers[i]), listed[i]) << powers[i];
    }
    EXPECT_EQ(Fix64::Epsilon.RawValue(), 4294967);
    EXPECT_EQ(Fix64::Pi / Fix64(180), Fix64::Deg2Rad);
    EXPECT_EQ(Fix64(180) / Fix64::Pi, Fix64::Rad2Deg);
    EXPECT_EQ(Fix64(205886) / Fix64::PiOver2, Fix64::LutInterval);
    EXPECT_EQ(Fix64::FromDecimal("0.3183098861837906715377675267"), Fix64::PiInv);
    EXPECT_EQ(Fix64::FromDecimal("0.6366197723675813430755350535"), Fix64::PiOver2Inv);
    EXPECT_EQ(Fix64::FromRaw(1).AsDecimal(), Fix64::Precision);
    EXPECT_EQ(Fix64::MaxValue.RawValue(), 0x7FFFFFFFFFFFFFFE);
    EXPECT_EQ(Fix64::MinValue.RawValue(), static_cast<std::int64_t>(0x8000000000000002ULL));
}

} // namespace
