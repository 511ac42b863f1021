#pragma once

// Fix64Vector3: the simulation's vector of the scene (positions, scales, directions, hit points).
// The rules of Fix64Vector2 apply: pure functions of the raw values, products grouped exactly as
// written, by-reference forms that give the same bits and may alias an input. Where this type
// differs from the two-component one it does so on purpose, and peers rely on it:
//   - the vector-by-vector * is component-wise (Fix64Vector2's is the dot product);
//   - dividing by a number divides each component (Fix64Vector2 multiplies by a reciprocal);
//   - Lerp does not clamp;
//   - Reflect groups its products differently, so results differ by one raw step;
//   - the hash combines the three Fix64 hashes.
//
// Lengths are meaningful only while x*x + y*y + z*z stays below 2^31.

#include "math/Fix64.h"
#include "math/Fix64Math.h"

#include <any>
#include <string>
#include <string_view>

class Fix64Vector2;
class Fix64Matrix;

namespace platform {
class XmlReader;
class XmlWriter;
} // namespace platform

class Fix64Vector3 {
public:
    Fix64 x;
    Fix64 y;
    Fix64 z;

    static constexpr Fix64 ZeroEpsilonSq = Fix64Math::Epsilon;
    static const Fix64Vector3 InternalZero; // (0, 0, 0)
    static const Fix64Vector3 Arbitrary;    // (1, 1, 1)
    static const Fix64Vector3 zero;         // (0, 0, 0)
    static const Fix64Vector3 left;         // (-1, 0, 0)
    static const Fix64Vector3 right;        // (1, 0, 0)
    static const Fix64Vector3 up;           // (0, 1, 0)
    static const Fix64Vector3 down;         // (0, -1, 0)
    static const Fix64Vector3 back;         // (0, 0, -1)
    static const Fix64Vector3 forward;      // (0, 0, 1)
    static const Fix64Vector3 one;          // (1, 1, 1)
    static const Fix64Vector3 MinValue;     // Fix64::MinValue in each component
    static const Fix64Vector3 MaxValue;     // Fix64::MaxValue in each component

    // --- construction and access ---------------------------------------------------------------
    constexpr Fix64Vector3() = default;
    constexpr Fix64Vector3(int xValue, int yValue, int zValue)
        : x(xValue)
        , y(yValue)
        , z(zValue) {}
    constexpr Fix64Vector3(Fix64 xValue, Fix64 yValue, Fix64 zValue)
        : x(xValue)
        , y(yValue)
        , z(zValue) {}
    constexpr explicit Fix64Vector3(Fix64 xyz)
        : x(xyz)
        , y(xyz)
        , z(xyz) {}

    constexpr void Set(Fix64 newX, Fix64 newY, Fix64 newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }
    constexpr void MakeZero() { x = y = z = Fix64::Zero; }
    // (x, y): z is dropped.
    Fix64Vector2 ToVector2() const;
    static constexpr void Swap(Fix64Vector3& vector1, Fix64Vector3& vector2) {
        const Fix64Vector3 kept = vector1;
        vector1 = vector2;
        vector2 = kept;
    }

    // --- length and tests ----------------------------------------------------------------------
    constexpr Fix64 sqrMagnitude() const { return x * x + y * y + z * z; }
    Fix64 magnitude() const { return Fix64::Sqrt(sqrMagnitude()); }
    constexpr bool IsZero() const { return sqrMagnitude() == Fix64::Zero; }
    constexpr bool IsNearlyZero() const { return sqrMagnitude() < ZeroEpsilonSq; }

    // --- component-wise --------------------------------------------------------------------------
    static constexpr Fix64Vector3 Add(Fix64Vector3 value1, Fix64Vector3 value2) {
        return {value1.x + value2.x, value1.y + value2.y, value1.z + value2.z};
    }
    static constexpr void Add(const Fix64Vector3& value1, const Fix64Vector3& value2, Fix64Vector3& result) {
        result = Add(value1, value2);
    }
    static constexpr Fix64Vector3 Subtract(Fix64Vector3 value1, Fix64Vector3 value2) {
        return {value1.x - value2.x, value1.y - value2.y, value1.z - value2.z};
    }
    static constexpr void Subtract(const Fix64Vector3& value1, const Fix64Vector3& value2,
                                   Fix64Vector3& result) {
        result = Subtract(value1, value2);
    }
    static constexpr Fix64Vector3 Negate(Fix64Vector3 value) { return {-value.x, -value.y, -value.z}; }
    static constexpr void Negate(const Fix64Vector3& value, Fix64Vector3& result) { result = Negate(value); }
    constexpr void Negate() { *this = Negate(*this); }
    static constexpr Fix64Vector3 Abs(Fix64Vector3 other) {
        return {Fix64::Abs(other.x), Fix64::Abs(other.y), Fix64::Abs(other.z)};
    }
    static constexpr Fix64Vector3 Multiply(Fix64Vector3 value1, Fix64Vector3 value2) {
        return {value1.x * value2.x, value1.y * value2.y, value1.z * value2.z};
    }
    static constexpr void Multiply(const Fix64Vector3& value1, const Fix64Vector3& value2,
                                   Fix64Vector3& result) {
        result = Multiply(value1, value2);
    }
    static constexpr Fix64Vector3 Scale(Fix64Vector3 vecA, Fix64Vector3 vecB) { return Multiply(vecA, vecB); }
    constexpr void Scale(Fix64Vector3 other) { *this = Multiply(*this, other); }
    static constexpr Fix64Vector3 Multiply(Fix64Vector3 value1, Fix64 scaleFactor) {
        return {value1.x * scaleFactor, value1.y * scaleFactor, value1.z * scaleFactor};
    }
    static constexpr void Multiply(const Fix64Vector3& value1, Fix64 scaleFactor, Fix64Vector3& result) {
        result = Multiply(value1, scaleFactor);
    }
    // Three divisions (no reciprocal): v / 0 is (-1, -1, -1).
    static Fix64Vector3 Divide(Fix64Vector3 value1, Fix64 scaleFactor);
    static void Divide(const Fix64Vector3& value1, Fix64 scaleFactor, Fix64Vector3& result);
    static Fix64Vector3 Divide(Fix64Vector3 value1, Fix64Vector3 value2);
    static void Divide(const Fix64Vector3& value1, const Fix64Vector3& value2, Fix64Vector3& result);
    static constexpr Fix64Vector3 Min(Fix64Vector3 value1, Fix64Vector3 value2) {
        return {value1.x < value2.x ? value1.x : value2.x, value1.y < value2.y ? value1.y : value2.y,
                value1.z < value2.z ? value1.z : value2.z};
    }
    static constexpr void Min(const Fix64Vector3& value1, const Fix64Vector3& value2, Fix64Vector3& result) {
        result = Min(value1, value2);
    }
    static constexpr Fix64Vector3 Max(Fix64Vector3 value1, Fix64Vector3 value2) {
        return {value2.x < value1.x ? value1.x : value2.x, value2.y < value1.y ? value1.y : value2.y,
                value2.z < value1.z ? value1.z : value2.z};
    }
    static constexpr void Max(const Fix64Vector3& value1, const Fix64Vector3& value2, Fix64Vector3& result) {
        result = Max(value1, value2);
    }
    // percent is not clamped.
    static constexpr Fix64Vector3 Lerp(Fix64Vector3 from, Fix64Vector3 to, Fix64 percent) {
        return {from.x + (to.x - from.x) * percent, from.y + (to.y - from.y) * percent,
                from.z + (to.z - from.z) * percent};
    }

    // --- products and scalar results -------------------------------------------------------------
    static constexpr Fix64 Dot(const Fix64Vector3& vector1, const Fix64Vector3& vector2) {
        return vector1.x * vector2.x + vector1.y * vector2.y + vector1.z * vector2.z;
    }
    static constexpr Fix64Vector3 Cross(Fix64Vector3 vector1, Fix64Vector3 vector2) {
        return {vector1.y * vector2.z - vector1.z * vector2.y, vector1.z * vector2.x - vector1.x * vector2.z,
                vector1.x * vector2.y - vector1.y * vector2.x};
    }
    static constexpr void Cross(const Fix64Vector3& vector1, const Fix64Vector3& vector2,
                                Fix64Vector3& result) {
        result = Cross(vector1, vector2);
    }
    static constexpr Fix64 DistanceSquared(Fix64Vector3 value1, Fix64Vector3 value2) {
        const Fix64Vector3 d = Subtract(value1, value2);
        return d.x * d.x + d.y * d.y + d.z * d.z;
    }
    static constexpr void DistanceSquared(const Fix64Vector3& value1, const Fix64Vector3& value2,
                                          Fix64& result) {
        result = DistanceSquared(value1, value2);
    }
    static Fix64 Distance(Fix64Vector3 value1, Fix64Vector3 value2) {
        return Fix64::Sqrt(DistanceSquared(value1, value2));
    }
    static void Distance(const Fix64Vector3& value1, const Fix64Vector3& value2, Fix64& result) {
        result = Distance(value1, value2);
    }
    // Unsigned angle in degrees; with a zero argument just under 90.
    static Fix64 Angle(Fix64Vector3 a, Fix64Vector3 b);

    // --- transforms by a 3x3 matrix (rows are the axes) --------------------------------------------
    // The row vector times the matrix.
    static Fix64Vector3 Transform(Fix64Vector3 position, const Fix64Matrix& matrix);
    static void Transform(const Fix64Vector3& position, const Fix64Matrix& matrix, Fix64Vector3& result);
    // The row vector times the transposed matrix.
    static void TransposedTransform(const Fix64Vector3& position, const Fix64Matrix& matrix,
                                    Fix64Vector3& result);

    // --- directions ------------------------------------------------------------------------------
    // Each component times One / length, with no test for zero: the zero vector stays zero and a
    // vector whose squares floor to 0 comes back negated.
    static void Normalize(const Fix64Vector3& value, Fix64Vector3& result);
    static Fix64Vector3 Normalize(Fix64Vector3 value);
    Fix64Vector3 normalized() const { return Normalize(*this); }
    void Normalize() { Normalize(*this, *this); }
    // The direction of vector with length maxLength, also when vector is shorter.
    static Fix64Vector3 ClampMagnitude(Fix64Vector3 vector, Fix64 maxLength);
    // inNormal * -2(inNormal . inDirection) + inDirection; the normal is used as given.
    static constexpr Fix64Vector3 Reflect(Fix64Vector3 inDirection, Fix64Vector3 inNormal) {
        const Fix64 d = Dot(inNormal, inDirection);
        // The raw negation wraps here: Fix64's unary minus would saturate a doubled MinValue.
        const Fix64 f = Fix64::FastSub(Fix64::Zero, d + d);
        return {inNormal.x * f + inDirection.x, inNormal.y * f + inDirection.y,
                inNormal.z * f + inDirection.z};
    }

    // --- equality and text -----------------------------------------------------------------------
    friend constexpr bool operator==(Fix64Vector3 a, Fix64Vector3 b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    // False unless obj holds a Fix64Vector3.
    bool Equals(const std::any& obj) const;
    constexpr int GetHashCode() const { return x.GetHashCode() ^ y.GetHashCode() ^ z.GetHashCode(); }
    // "(x, y, z)" with three decimals.
    std::string ToString() const;

    // --- XML form: <elemName><x>…</x><y>…</y><z>…</z></elemName> -----------------------------------
    static Fix64Vector3 ReadXml(platform::XmlReader& reader, std::string_view elemName);
    static void WriteXml(platform::XmlWriter& writer, std::string_view elemName, const Fix64Vector3& vec3);
};

inline constexpr Fix64Vector3 Fix64Vector3::InternalZero{0, 0, 0};
inline constexpr Fix64Vector3 Fix64Vector3::Arbitrary{1, 1, 1};
inline constexpr Fix64Vector3 Fix64Vector3::zero{0, 0, 0};
inline constexpr Fix64Vector3 Fix64Vector3::left{-1, 0, 0};
inline constexpr Fix64Vector3 Fix64Vector3::right{1, 0, 0};
inline constexpr Fix64Vector3 Fix64Vector3::up{0, 1, 0};
inline constexpr Fix64Vector3 Fix64Vector3::down{0, -1, 0};
inline constexpr Fix64Vector3 Fix64Vector3::back{0, 0, -1};
inline constexpr Fix64Vector3 Fix64Vector3::forward{0, 0, 1};
inline constexpr Fix64Vector3 Fix64Vector3::one{1, 1, 1};
inline constexpr Fix64Vector3 Fix64Vector3::MinValue{Fix64::MinValue, Fix64::MinValue, Fix64::MinValue};
inline constexpr Fix64Vector3 Fix64Vector3::MaxValue{Fix64::MaxValue, Fix64::MaxValue, Fix64::MaxValue};

constexpr Fix64Vector3 operator+(Fix64Vector3 value1, Fix64Vector3 value2) {
    return Fix64Vector3::Add(value1, value2);
}
constexpr Fix64Vector3 operator-(Fix64Vector3 value1, Fix64Vector3 value2) {
    return Fix64Vector3::Subtract(value1, value2);
}
constexpr Fix64Vector3 operator-(Fix64Vector3 value) {
    return Fix64Vector3::Negate(value);
}
// Component-wise.
constexpr Fix64Vector3 operator*(Fix64Vector3 value1, Fix64Vector3 value2) {
    return Fix64Vector3::Multiply(value1, value2);
}
constexpr Fix64Vector3 operator*(Fix64Vector3 value1, Fix64 value2) {
    return Fix64Vector3::Multiply(value1, value2);
}
constexpr Fix64Vector3 operator*(Fix64 value1, Fix64Vector3 value2) {
    return Fix64Vector3::Multiply(value2, value1);
}
inline Fix64Vector3 operator/(Fix64Vector3 value1, Fix64 value2) {
    return Fix64Vector3::Divide(value1, value2);
}
inline Fix64Vector3 operator/(Fix64Vector3 value1, Fix64Vector3 value2) {
    return Fix64Vector3::Divide(value1, value2);
}
// The cross product.
constexpr Fix64Vector3 operator%(Fix64Vector3 value1, Fix64Vector3 value2) {
    return Fix64Vector3::Cross(value1, value2);
}
