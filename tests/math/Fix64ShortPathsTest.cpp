// The short paths of the movement math (roots and reciprocals close to One, normalising a vector whose
// length is known, the frame looking along a direction with the world's up, a rotation about the
// vertical axis applied to a vector) against the long forms they replace. The long forms are kept
// here as they were written before: every peer must compute the same bits, so the short paths
// must agree with them exactly, not nearly.

#include "Fix64GeometryTestSupport.h"
#include "math/Fix64.h"
#include "math/Fix64Matrix.h"
#include "math/Fix64Quaternion.h"
#include "math/Fix64Vector2.h"
#include "math/Fix64Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using geometry_test::Bits;
using geometry_test::Raw;
using Q = Fix64Quaternion;
using V2 = Fix64Vector2;
using V3 = Fix64Vector3;

// --- the long forms --------------------------------------------------------------------------------

namespace reference {

// The root of raw * 2^32, rounded to nearest, from a double seed settled in integers.
Fix64 Sqrt(Fix64 x) {
    if (x.RawValue() < 0) {
        throw std::out_of_range("Negative value passed to Sqrt (Parameter 'x')");
    }
    const std::int64_t raw = x.RawValue();
    const auto n = static_cast<Int128>(raw) << 32;
    auto s = static_cast<std::int64_t>(std::sqrt(static_cast<double>(raw)) * 65536.0);
    Int128 remainder = n - static_cast<Int128>(s) * s;
    while (remainder < 0) {
        --s;
        remainder += 2 * s + 1;
    }
    while (remainder > 2 * s) {
        remainder -= 2 * s + 1;
        ++s;
    }
    return Fix64::FromRaw(remainder > s ? s + 1 : s);
}

V2 Normalize(V2 value) {
    const Fix64 length = Sqrt(value.x * value.x + value.y * value.y);
    const Fix64 factor = Fix64::One / length;
    return {value.x * factor, value.y * factor};
}

V3 Normalize(V3 value) {
    const Fix64 s = value.x * value.x + value.y * value.y + value.z * value.z;
    const Fix64 factor = Fix64::One / Sqrt(s);
    return {value.x * factor, value.y * factor, value.z * factor};
}

Fix64 Angle(V2 a, V2 b) {
    const Fix64 c = V2::Dot(Normalize(a), Normalize(b));
    return Fix64::Acos(c) * Fix64::Rad2Deg;
}

Fix64Matrix LookAt(V3 forward, V3 upwards) {
    const V3 f = Normalize(forward);
    const V3 r = Normalize(V3::Cross(upwards, f));
    const V3 u = V3::Cross(f, r);
    return {r.x, r.y, r.z, u.x, u.y, u.z, f.x, f.y, f.z};
}

Q CreateFromMatrix(const Fix64Matrix& m) {
    const Fix64 half = Fix64::Half;
    const Fix64 tr = m.M11 + m.M22 + m.M33;
    if (tr > Fix64::Zero) {
        const Fix64 n = Sqrt(tr + Fix64::One);
        const Fix64 k = half / n;
        return {(m.M23 - m.M32) * k, (m.M31 - m.M13) * k, (m.M12 - m.M21) * k, n * half};
    }
    if (m.M11 >= m.M22 && m.M11 >= m.M33) {
        const Fix64 n = Sqrt(Fix64::One + m.M11 - m.M22 - m.M33);
        const Fix64 k = half / n;
        return {half * n, (m.M12 + m.M21) * k, (m.M13 + m.M31) * k, (m.M23 - m.M32) * k};
    }
    if (m.M22 > m.M33) {
        const Fix64 n = Sqrt(Fix64::One + m.M22 - m.M11 - m.M33);
        const Fix64 k = half / n;
        return {(m.M21 + m.M12) * k, half * n, (m.M32 + m.M23) * k, (m.M31 - m.M13) * k};
    }
    const Fix64 n = Sqrt(Fix64::One + m.M33 - m.M11 - m.M22);
    const Fix64 k = half / n;
    return {(m.M31 + m.M13) * k, (m.M32 + m.M23) * k, half * n, (m.M12 - m.M21) * k};
}

Q LookRotation(V3 forward) {
    return CreateFromMatrix(LookAt(forward, V3::up));
}

V3 Rotate(const Q& quat, const V3& vec) {
    const Fix64 a = quat.x + quat.x;
    const Fix64 b = quat.y + quat.y;
    const Fix64 c = quat.z + quat.z;
    const Fix64 xx = quat.x * a;
    const Fix64 yy = quat.y * b;
    const Fix64 zz = quat.z * c;
    const Fix64 xy = quat.x * b;
    const Fix64 xz = quat.x * c;
    const Fix64 yz = quat.y * c;
    const Fix64 wx = quat.w * a;
    const Fix64 wy = quat.w * b;
    const Fix64 wz = quat.w * c;
    return {(Fix64::One - (yy + zz)) * vec.x + (xy - wz) * vec.y + (xz + wy) * vec.z,
            (xy + wz) * vec.x + (Fix64::One - (xx + zz)) * vec.y + (yz - wx) * vec.z,
            (xz - wy) * vec.x + (yz + wx) * vec.y + (Fix64::One - (xx + yy)) * vec.z};
}

} // namespace reference

// --- inputs ----------------------------------------------------------------------------------------

constexpr std::int64_t kOne = Fix64::ONE;

// Raw values of mixed sizes: whole map coordinates, fractions, single raw steps, and a few that
// make the sums of squares wrap.
class Inputs {
public:
    explicit Inputs(std::uint64_t seed)
        : mRng(seed) {}

    Fix64 Number() {
        switch (Pick(8)) {
        case 0:
            return Raw(Uniform(-(kOne << 8), kOne << 8)); // within ±256
        case 1:
            return Raw(Uniform(-kOne, kOne));
        case 2:
            return Raw(Uniform(-70000, 70000)); // squares that floor to a few raw steps or to 0
        case 3:
            return Fix64::Zero;
        case 4:
            return Raw(Uniform(-(kOne << 15), kOne << 15)); // up to the edge where squares wrap
        case 5:
            return Raw(Uniform(INT64_MIN, INT64_MAX)); // anything at all
        default:
            return Raw(Uniform(-(kOne << 6), kOne << 6));
        }
    }

    // A direction as the movement code makes them: a normalised difference of map points, kept
    // as it is or turned slightly, so that its length lies a few raw steps off One.
    V2 Direction2() {
        for (;;) {
            const V2 d(Raw(Uniform(-(kOne << 7), kOne << 7)), Raw(Uniform(-(kOne << 7), kOne << 7)));
            if (d.LengthSquared() > Fix64::Zero) {
                const V2 n = reference::Normalize(d);
                return Pick(2) == 0 ? n : V2(n.x + Raw(Uniform(-40, 40)), n.y + Raw(Uniform(-40, 40)));
            }
        }
    }

    V3 Vector3() { return {Number(), Number(), Number()}; }
    V3 Ground() {
        switch (Pick(4)) {
        case 0:
            return {Number(), Fix64::Zero, Number()};
        case 1: {
            const V2 d = Direction2();
            return {d.x, Fix64::Zero, d.y};
        }
        default: {
            const V2 d = Direction2();
            return {d.x, Pick(3) == 0 ? Raw(Uniform(-5, 5)) : Fix64::Zero, d.y};
        }
        }
    }

    // Unit rotations about the vertical axis as facing makes them, arbitrary quaternions, and
    // yaw-only ones with arbitrary y and w.
    Q Rotation() {
        switch (Pick(3)) {
        case 0: {
            const V2 d = Direction2();
            return reference::LookRotation({d.x, Fix64::Zero, d.y});
        }
        case 1:
            return {Number(), Number(), Number(), Number()};
        default:
            return {Fix64::Zero, Number(), Fix64::Zero, Number()};
        }
    }

    std::int64_t Uniform(std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(mRng);
    }
    int Pick(int n) { return static_cast<int>(Uniform(0, n - 1)); }

private:
    std::mt19937_64 mRng;
};

// Runs both forms; an exception must be the same in both.
template <typename Short, typename Long>
::testing::AssertionResult SameBits(Short shortForm, Long longForm) {
    bool shortThrew = false;
    bool longThrew = false;
    decltype(longForm()) expected{};
    decltype(shortForm()) actual{};
    try {
        expected = longForm();
    } catch (const std::out_of_range&) {
        longThrew = true;
    }
    try {
        actual = shortForm();
    } catch (const std::out_of_range&) {
        shortThrew = true;
    }
    if (shortThrew != longThrew) {
        return ::testing::AssertionFailure()
               << (longThrew ? "only the long form threw" : "only the short form threw");
    }
    if (!longThrew && Bits(actual) != Bits(expected)) {
        return ::testing::AssertionFailure() << ::testing::PrintToString(Bits(actual)) << " instead of "
                                             << ::testing::PrintToString(Bits(expected));
    }
    return ::testing::AssertionSuccess();
}

constexpr int kCases = 200000;

// --- roots and reciprocals -----------------------------------------------------------------------

// Every raw value within the short path's window around One and just past it, then values
// anywhere in the range.
TEST(Fix64ShortPathsTest, SqrtMatchesTheFullRoot) {
    for (std::int64_t raw = kOne - (1 << 18); raw <= kOne + (1 << 18); ++raw) {
        ASSERT_EQ(Fix64::Sqrt(Raw(raw)).RawValue(), reference::Sqrt(Raw(raw)).RawValue()) << raw;
    }
    Inputs in(1);
    for (int i = 0; i < kCases; ++i) {
        const Fix64 x = Raw(in.Uniform(0, INT64_MAX));
        ASSERT_EQ(Fix64::Sqrt(x).RawValue(), reference::Sqrt(x).RawValue()) << x.RawValue();
    }
    for (const std::int64_t raw : {std::int64_t{0}, std::int64_t{1}, kOne, INT64_MAX}) {
        EXPECT_EQ(Fix64::Sqrt(Raw(raw)).RawValue(), reference::Sqrt(Raw(raw)).RawValue()) << raw;
    }
    EXPECT_THROW(Fix64::Sqrt(Raw(-1)), std::out_of_range);
}

TEST(Fix64ShortPathsTest, OneOverMatchesTheDivision) {
    for (std::int64_t raw = kOne - (1 << 18); raw <= kOne + (1 << 18); ++raw) {
        ASSERT_EQ(Fix64::OneOver(Raw(raw)).RawValue(), (Fix64::One / Raw(raw)).RawValue()) << raw;
    }
    Inputs in(2);
    for (int i = 0; i < kCases; ++i) {
        const Fix64 y = in.Pick(2) == 0 ? in.Number() : Raw(in.Uniform(INT64_MIN, INT64_MAX));
        ASSERT_EQ(Fix64::OneOver(y).RawValue(), (Fix64::One / y).RawValue()) << y.RawValue();
    }
    for (const std::int64_t raw : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, -kOne, INT64_MIN,
                                   INT64_MAX, 2 * kOne - (1 << 15), 2 * kOne}) {
        EXPECT_EQ(Fix64::OneOver(Raw(raw)).RawValue(), (Fix64::One / Raw(raw)).RawValue()) << raw;
    }
}

// --- directions ------------------------------------------------------------------------------------

TEST(Fix64ShortPathsTest, NormalizeMatchesTheLongForm) {
    Inputs in(3);
    for (int i = 0; i < kCases; ++i) {
        const V2 v2 = in.Pick(2) == 0 ? V2(in.Number(), in.Number()) : in.Direction2();
        ASSERT_TRUE(SameBits([&] { return V2::Normalize(v2); }, [&] { return reference::Normalize(v2); }))
            << "2"
            << " case " << i;
        const V3 v3 = in.Pick(2) == 0 ? in.Vector3() : in.Ground();
        ASSERT_TRUE(SameBits([&] { return V3::Normalize(v3); }, [&] { return reference::Normalize(v3); }))
            << "3"
            << " case " << i;
    }
    EXPECT_EQ(Bits(V2::Normalize(V2::zero())), Bits(V2::zero()));
    EXPECT_EQ(Bits(V3::Normalize(V3::zero)), Bits(V3::zero));
    // A vector whose squares floor to zero comes back negated, as the long form does.
    EXPECT_EQ(Bits(V2::Normalize(V2(Raw(3), Raw(-5)))), Bits(V2(Raw(-3), Raw(5))));
}

// The length passed on is the vector's own (Distance of the two points, or magnitude): the
// result is Normalize's.
TEST(Fix64ShortPathsTest, NormalizeByAKnownLengthMatchesNormalize) {
    Inputs in(4);
    for (int i = 0; i < kCases; ++i) {
        const V2 from(in.Number(), in.Number());
        const V2 to = in.Pick(2) == 0 ? V2(in.Number(), in.Number()) : from + in.Direction2();
        ASSERT_TRUE(SameBits([&] { return V2::NormalizeByLength(to - from, V2::Distance(from, to)); },
                             [&] { return reference::Normalize(to - from); }))
            << "distance"
            << " case " << i;
        const V2 v = in.Pick(2) == 0 ? V2(in.Number(), in.Number()) : in.Direction2();
        ASSERT_TRUE(SameBits([&] { return V2::NormalizeByLength(v, v.magnitude()); },
                             [&] { return reference::Normalize(v); }))
            << "magnitude"
            << " case " << i;
    }
}

TEST(Fix64ShortPathsTest, AngleMatchesTheLongForm) {
    Inputs in(5);
    for (int i = 0; i < kCases / 4; ++i) {
        const V2 b = in.Pick(2) == 0 ? V2(in.Number(), in.Number()) : in.Direction2();
        const V2 a = in.Pick(2) == 0 ? V2::right() : in.Direction2();
        ASSERT_TRUE(SameBits([&] { return V2::Angle(a, b); }, [&] { return reference::Angle(a, b); }))
            << "angle"
            << " case " << i;
        ASSERT_TRUE(SameBits([&] { return V2::Angle(b, a); }, [&] { return reference::Angle(b, a); }))
            << "mirror"
            << " case " << i;
    }
}

// --- facing ------------------------------------------------------------------------------------------

TEST(Fix64ShortPathsTest, LookAtWithTheWorldUpMatchesTheLongForm) {
    Inputs in(6);
    for (int i = 0; i < kCases; ++i) {
        const V3 f = in.Pick(2) == 0 ? in.Vector3() : in.Ground();
        ASSERT_TRUE(SameBits([&] { return Fix64Matrix::LookAt(f, V3::up); },
                             [&] { return reference::LookAt(f, V3::up); }))
            << "matrix"
            << " case " << i;
        ASSERT_TRUE(SameBits([&] { return Q::LookRotation(f); }, [&] { return reference::LookRotation(f); }))
            << "rotation"
            << " case " << i;
        ASSERT_TRUE(
            SameBits([&] { return Q::LookRotation(f, V3::up); }, [&] { return reference::LookRotation(f); }))
            << "rotation with up"
            << " case " << i;
    }
    // Other up vectors keep the long form.
    for (int i = 0; i < kCases / 10; ++i) {
        const V3 f = in.Ground();
        const V3 up =
            in.Pick(2) == 0 ? in.Vector3() : V3(Fix64::Zero, Raw(kOne + in.Uniform(-3, 3)), Fix64::Zero);
        ASSERT_TRUE(
            SameBits([&] { return Fix64Matrix::LookAt(f, up); }, [&] { return reference::LookAt(f, up); }))
            << "other up"
            << " case " << i;
    }
    // The zero direction gives the half quaternion, no rotation.
    EXPECT_EQ(Bits(Q::LookRotation(V3::zero)), Bits(reference::LookRotation(V3::zero)));
}

TEST(Fix64ShortPathsTest, RotatingAVectorMatchesTheLongForm) {
    Inputs in(7);
    for (int i = 0; i < kCases; ++i) {
        const Q q = in.Rotation();
        const V3 v = in.Pick(3) == 0 ? V3::forward : (in.Pick(2) == 0 ? in.Vector3() : in.Ground());
        ASSERT_TRUE(SameBits([&] { return q * v; }, [&] { return reference::Rotate(q, v); }))
            << "rotate"
            << " case " << i;
    }
}

} // namespace
