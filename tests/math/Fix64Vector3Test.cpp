/*
 * Pins a three-component fixed-point vector to exact results, so that a change in rounding,
 * wrapping or division by zero shows up as a failure. A number is held as a raw integer in units
 * of 2^-32, so expected values are whole numbers where the result is exact and raw integers where
 * the order of multiplying, flooring and dividing decides the last bit. Several cases rest on one
 * rule of the number type: 1 / 0 gives -1 instead of failing. The tests share no state, and the
 * XML test feeds what it wrote back through the reader.
 */
#include "math/Fix64Vector3.h"

#include "Fix64GeometryTestSupport.h"
#include "math/Fix64Matrix.h"
#include "math/Fix64Vector2.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <stdexcept>

namespace {

using geometry_test::Bits;
using geometry_test::Raw;
using V3 = Fix64Vector3;

// Takes raw steps, not numbers: RawV3(1, 0, 0) has x = 2^-32, while V3(1, 0, 0) has x = 1, which
// is raw 4294967296.
V3 RawV3(std::int64_t x, std::int64_t y, std::int64_t z) {
    return {Raw(x), Raw(y), Raw(z)};
}

TEST(Fix64Vector3Test, NamedVectors) {
    // 0.001 * 2^32 is 4294967.296, cut to a whole raw value.
    EXPECT_EQ(V3::ZeroEpsilonSq.RawValue(), 4294967);
    EXPECT_EQ(V3::InternalZero, V3(0, 0, 0));
    EXPECT_EQ(V3::Arbitrary, V3(1, 1, 1));
    EXPECT_EQ(V3::zero, V3(0, 0, 0));
    EXPECT_EQ(V3::left, V3(-1, 0, 0));
    EXPECT_EQ(V3::right, V3(1, 0, 0));
    EXPECT_EQ(V3::up, V3(0, 1, 0));
    EXPECT_EQ(V3::down, V3(0, -1, 0));
    EXPECT_EQ(V3::back, V3(0, 0, -1));
    EXPECT_EQ(V3::forward, V3(0, 0, 1));
    EXPECT_EQ(V3::one, V3(1, 1, 1));
    // Not the 64-bit extremes.
    EXPECT_EQ(Bits(V3::MinValue), Bits(RawV3(INT64_MIN + 2, INT64_MIN + 2, INT64_MIN + 2)));
    EXPECT_EQ(Bits(V3::MaxValue), Bits(RawV3(INT64_MAX - 1, INT64_MAX - 1, INT64_MAX - 1)));
    EXPECT_EQ(V3(Fix64::Half), V3(Fix64::Half, Fix64::Half, Fix64::Half));
    EXPECT_EQ(V3(3, -4, 5).x.RawValue(), 3 * Fix64::ONE);
}

// The length is inverted once and each component multiplied by that. For (1, 2, 2) the length is 3
// and 1/3 rounds to raw 1431655765; doubling it gives 2863311530, while dividing 2 by 3 directly
// would give 2863311531.
TEST(Fix64Vector3Test, NormalizeMultipliesByTheRoundedReciprocal) {
    struct Case {
        const char* what;
        V3 value;
        V3 expected;
    };
    // The third row follows from 1 / 0 being -1: raw 1 squared floors to 0, the length is 0, and 1
    // * -1 is raw -1. A true zero takes the same factor without showing it.
    const Case cases[] = {
        {"(1, 2, 2)", V3(1, 2, 2), RawV3(1431655765, 2863311530, 2863311530)},
        {"zero stays zero", V3::zero, V3::zero},
        {"squares that floor to 0 come back negated", RawV3(1, 0, 0), RawV3(-1, 0, 0)},
        {"forward", V3::forward, V3::forward},
    };
    // The four ways to normalize must agree to the bit, so each row runs through all of them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        V3 byRef;
        V3::Normalize(c.value, byRef);
        EXPECT_EQ(Bits(byRef), Bits(c.expected));
        EXPECT_EQ(Bits(V3::Normalize(c.value)), Bits(c.expected));
        EXPECT_EQ(Bits(c.value.normalized()), Bits(c.expected));
        V3 inPlace = c.value;
        inPlace.Normalize();
        EXPECT_EQ(Bits(inPlace), Bits(c.expected));
    }
}

TEST(Fix64Vector3Test, ZeroTestsCompareTheSquaredLength) {
    // Each square is floored before the sum: 65535 * 65535 is just under 2^32 and becomes 0, three
    // times over. Summing first would leave raw 2. At 65536 the square is exactly raw 1.
    EXPECT_TRUE(RawV3(65535, -65535, 65535).IsZero());
    EXPECT_FALSE(RawV3(0, 0, 65536).IsZero());
    // The comparison with ZeroEpsilonSq is strict. This square floors to raw 4294966, one below
    // the limit, and the next raw value reaches it.
    EXPECT_TRUE(RawV3(0, 135818786, 0).IsNearlyZero());
    EXPECT_FALSE(RawV3(0, 135818787, 0).IsNearlyZero()); // squared length exactly raw 4294967
    EXPECT_EQ(V3(1, 2, 2).sqrMagnitude(), Fix64(9));
    EXPECT_EQ(V3(1, 2, 2).magnitude(), Fix64(3));
    // 46341 squared is 2147488281, more than the signed 32-bit integer part can hold, so no root
    // is returned. 46340 would still fit.
    EXPECT_THROW((void)V3(0, 0, 46341).magnitude(), std::out_of_range);
}

// The differences from the two-component type are deliberate; peers rely on each.
TEST(Fix64Vector3Test, DiffersFromTheTwoComponentTypeWhereItMust) {
    // Division by a number: three divisions, so v / 0 is (-1, -1, -1) whatever v.
    EXPECT_EQ(V3(3, 4, 5) / Fix64(0), V3(-1, -1, -1));
    // The 2D type multiplies by one reciprocal, here -1, so the components keep their size and
    // change sign.
    EXPECT_EQ(Fix64Vector2(3, 4) / Fix64(0), Fix64Vector2(-3, -4));
    EXPECT_EQ(Bits(V3(1, 1, 1) / Fix64(3)), Bits(RawV3(1431655765, 1431655765, 1431655765)));
    // Thirds of 1 cannot tell the two methods apart, but 2/3 can: a rounded reciprocal times 2
    // would end in 530.
    EXPECT_EQ((V3(2, 2, 2) / Fix64(3)).x.RawValue(), 2863311531); // the rounded quotient
    // The vector-by-vector product is component-wise.
    EXPECT_EQ(V3::right * V3::up, V3::zero);
    EXPECT_EQ(V3(1, 2, 3) * V3(4, 5, 6), V3(4, 10, 18));
    // Lerp does not clamp.
    EXPECT_EQ(V3::Lerp(V3(0, 0, 0), V3(10, 20, 30), Fix64(3) / Fix64(2)), V3(15, 30, 45));
    // Reflect: normal * -(d + d) + direction, one raw step below the 2D grouping.
    EXPECT_EQ(V3::Reflect(V3(1, -1, 0), V3(0, 1, 0)), V3(1, 1, 0));
    // The normal is about 0.1, so d + d is raw 858993460 and the negated product is -85899346.08
    // raw steps. Flooring takes it down to -85899347, and adding 4294967296 gives 4209067949.
    EXPECT_EQ(Bits(V3::Reflect(V3(1, 0, 0), RawV3(429496730, 0, 0))), Bits(RawV3(4209067949, 0, 0)));
    EXPECT_EQ(Fix64Vector2::Reflect(Fix64Vector2(1, 0), {Raw(429496730), Raw(0)}).x.RawValue(), 4209067950);
    // The doubling and its negation wrap: a doubled product of MinValue is negated to itself.
    EXPECT_EQ(Bits(V3::Reflect(RawV3(-140737488355328, 0, 0), RawV3(140737488355328, 0, 0))),
              Bits(RawV3(-140737488355328, 0, 0)));
    // The hash combines the component hashes.
    EXPECT_EQ(V3(1, 2, 3).GetHashCode(), 0);
}

// Between vectors % is the cross product, while * works by component. Swapping the operands flips
// the sign, so right and up in the other order give back, not forward.
TEST(Fix64Vector3Test, CrossProduct) {
    EXPECT_EQ(V3::right % V3::up, V3::forward);
    EXPECT_EQ(V3::Cross(V3::right, V3::up), V3::forward);
    EXPECT_EQ(V3::Cross(V3::up, V3::right), V3::back);
    EXPECT_EQ(V3::Cross(V3(1, 2, 3), V3(4, 5, 6)), V3(-3, 6, -3));
    EXPECT_EQ(V3::Dot(V3(1, 2, 3), V3(4, 5, 6)), Fix64(32));
}

TEST(Fix64Vector3Test, ComponentWiseOperations) {
    EXPECT_EQ(V3(1, 2, 3) + V3(4, 5, 6), V3(5, 7, 9));
    EXPECT_EQ(V3(1, 2, 3) - V3(4, 5, 6), V3(-3, -3, -3));
    EXPECT_EQ(-V3(1, -2, 3), V3(-1, 2, -3));
    // The lowest raw value has no positive counterpart, so unary minus saturates here, unlike the
    // negation inside Reflect.
    EXPECT_EQ((-RawV3(Fix64::MIN_VALUE, 0, 0)).x, Fix64::MaxValue);
    V3 negated(1, -2, 3);
    negated.Negate();
    EXPECT_EQ(negated, V3(-1, 2, -3));
    EXPECT_EQ(V3::Abs(V3(-1, 2, -3)), V3(1, 2, 3));
    EXPECT_EQ(V3(1, 2, 3) * Fix64(2), V3(2, 4, 6));
    EXPECT_EQ(Fix64(2) * V3(1, 2, 3), V3(2, 4, 6));
    EXPECT_EQ(V3::Scale(V3(1, 2, 3), V3(2, 2, 2)), V3(2, 4, 6));
    V3 scaled(1, 2, 3);
    scaled.Scale(V3(-1, 0, 2));
    EXPECT_EQ(scaled, V3(-1, 0, 6));
    // Every component is divided on its own, so the zero divisor turns only y into -1.
    EXPECT_EQ(V3(4, 6, 8) / V3(2, 0, -4), V3(2, -1, -2));
    EXPECT_EQ(V3::Min(V3(1, 5, -3), V3(2, 4, -3)), V3(1, 4, -3));
    EXPECT_EQ(V3::Max(V3(1, 5, -3), V3(2, 4, -3)), V3(2, 5, -3));
    V3 a(1, 2, 3);
    V3 b(4, 5, 6);
    V3::Swap(a, b);
    EXPECT_EQ(a, V3(4, 5, 6));
    EXPECT_EQ(b, V3(1, 2, 3));
    a.Set(7, 8, 9);
    EXPECT_EQ(a, V3(7, 8, 9));
    a.MakeZero();
    EXPECT_EQ(a, V3::zero);
    EXPECT_EQ(V3(1, 2, 3).ToVector2(), Fix64Vector2(1, 2));
}

TEST(Fix64Vector3Test, DistancesAndAngles) {
    EXPECT_EQ(V3::DistanceSquared(V3(1, 2, 3), V3(2, 4, 5)), Fix64(9));
    EXPECT_EQ(V3::Distance(V3(1, 2, 3), V3(2, 4, 5)), Fix64(3));
    // Degrees, one raw step short of 90 * 2^32 = 386547056640.
    EXPECT_EQ(V3::Angle(V3::forward, V3::up).RawValue(), 386547056639);
    // A zero vector normalizes to zero, so its dot product is 0 and the angle is that of
    // perpendicular vectors.
    EXPECT_EQ(V3::Angle(V3::zero, V3::up).RawValue(), 386547056639);
    EXPECT_EQ(V3::Angle(V3::up, V3::up).RawValue(), 0);
    // The length is raised as well as lowered: (0, 3, 4) has length 5 and comes back with length
    // 10. The tolerance absorbs the rounding of the scaling.
    const V3 clamped = V3::ClampMagnitude(V3(0, 3, 4), 10);
    EXPECT_NEAR(clamped.magnitude().AsDouble(), 10.0, 1e-6);
    EXPECT_NEAR(clamped.y.AsDouble(), 6.0, 1e-6);
    EXPECT_NEAR(clamped.z.AsDouble(), 8.0, 1e-6);
}

TEST(Fix64Vector3Test, TransformMultipliesARowVector) {
    const V3 p(1, -2, 3);
    V3 transposed;
    V3::TransposedTransform(p, Fix64Matrix::Identity, transposed);
    EXPECT_EQ(V3::Transform(p, Fix64Matrix::Identity), p);
    EXPECT_EQ(transposed, p);

    // The identity gives the same result for both transforms, so an asymmetric matrix is needed to
    // tell rows from columns. For a row vector x uses the first column: 1*1 - 2*4 + 3*7 = 14.
    const Fix64Matrix m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(V3::Transform(p, m), V3(1 - 8 + 21, 2 - 10 + 24, 3 - 12 + 27));
    V3::TransposedTransform(p, m, transposed);
    EXPECT_EQ(transposed, V3(1 - 4 + 9, 4 - 10 + 18, 7 - 16 + 27));
    EXPECT_EQ(transposed, V3::Transform(p, Fix64Matrix::Transpose(m)));
}

TEST(Fix64Vector3Test, EqualityAndText) {
    EXPECT_TRUE(V3(1, 2, 3) == V3(1, 2, 3));
    // Equality has no tolerance: a single raw step in z is enough to differ.
    EXPECT_TRUE(V3(1, 2, 3) != RawV3(Fix64::ONE, 2 * Fix64::ONE, 3 * Fix64::ONE - 1));
    EXPECT_TRUE(V3(1, 2, 3).Equals(std::any(V3(1, 2, 3))));
    // Another type inside the std::any compares as unequal and does not throw.
    EXPECT_FALSE(V3(1, 2, 3).Equals(std::any(Fix64Vector2(1, 2))));
    EXPECT_FALSE(V3(1, 2, 3).Equals(std::any(Fix64(1))));
    EXPECT_EQ(V3(1, Fix64::Half, -2).ToString(), "(1.000, 0.500, -2.000)");
}

TEST(Fix64Vector3Test, XmlRoundTripKeepsThreeDecimals) {
    platform::XmlWriter writer;
    V3::WriteXml(writer, "位置", V3(Fix64(1) / Fix64(3), -2, Fix64(2) / Fix64(3)));
    EXPECT_THAT(writer.ToString(),
                ::testing::HasSubstr("<位置>\n  <x>0.333</x>\n  <y>-2.000</y>\n  <z>0.667</z>\n</位置>"));
    platform::XmlReader reader(writer.ToString());
    const V3 read = V3::ReadXml(reader, "位置");
    // The text 0.333 reads back as 1430224109.568 rounded up, not as the 1431655765 that was
    // written, so a round trip loses everything past three decimals.
    EXPECT_EQ(read.x.RawValue(), 1430224110);
    EXPECT_EQ(read.y, Fix64(-2));
    EXPECT_EQ(read.z, Fix64::Parse("0.667"));

    // The reader takes the children strictly in the order x, y, z and does not look them up by
    // name.
    platform::XmlReader swapped("<位置><x>1</x><z>2</z><y>3</y></位置>");
    EXPECT_THROW((void)V3::ReadXml(swapped, "位置"), platform::XmlError);
}

} // namespace
