#pragma once

// Fix64Vector2: the simulation's vector of the ground plane (map positions, move and aim
// directions). Every operation is a pure function of the raw values, so all peers compute the same
// bits. Products are grouped exactly as written below; sums may be formed in any order because
// wrapping addition is associative.
//
// Most operations come twice: by value, and by reference with an output parameter. Both give the
// same bits; the by-reference form reads all inputs before it writes, so the output may alias an
// input.
//
// Lengths are meaningful only while x*x + y*y stays below 2^31 (a length below about 46340.95):
// beyond that the sum of squares wraps and the square root throws std::out_of_range.

#include "math/Fix64.h"
#include "math/Fix64Math.h"

#include <any>
#include <string>
#include <string_view>

class Fix64Vector3;

namespace platform {
class XmlReader;
class XmlWriter;
} // namespace platform

class Fix64Vector2 {
public:
    Fix64 x;
    Fix64 y;

    static constexpr Fix64 ZeroEpsilonSq = Fix64Math::Epsilon;
    static const Fix64Vector2 zeroVector;  // (0, 0)
    static const Fix64Vector2 oneVector;   // (1, 1)
    static const Fix64Vector2 rightVector; // (1, 0)
    static const Fix64Vector2 leftVector;  // (-1, 0)
    static const Fix64Vector2 upVector;    // (0, 1)
    static const Fix64Vector2 downVector;  // (0, -1)
    static constexpr Fix64Vector2 zero();
    static constexpr Fix64Vector2 one();
    static constexpr Fix64Vector2 right();
    static constexpr Fix64Vector2 left();
    static constexpr Fix64Vector2 up();
    static constexpr Fix64Vector2 down();

    // --- construction and access ---------------------------------------------------------------
    constexpr Fix64Vector2() = default;
    constexpr Fix64Vector2(Fix64 xValue, Fix64 yValue)
        : x(xValue)
        , y(yValue) {}
    constexpr explicit Fix64Vector2(Fix64 value)
        : x(value)
        , y(value) {}

    constexpr void Set(Fix64 newX, Fix64 newY) {
        x = newX;
        y = newY;
    }
    constexpr void MakeZero() { x = y = Fix64::Zero; }
    // (x, y, 0).
    Fix64Vector3 ToVector3() const;

    // --- length and tests ----------------------------------------------------------------------
    constexpr Fix64 sqrMagnitude() const { return x * x + y * y; }
    constexpr Fix64 LengthSquared() const { return sqrMagnitude(); }
    Fix64 magnitude() const { return Fix64::Sqrt(sqrMagnitude()); }
    // Also true for a non-zero vector whose squares both floor to 0 (raw components within ±65535).
    constexpr bool IsZero() const { return sqrMagnitude() == Fix64::Zero; }
    constexpr bool IsNearlyZero() const { return sqrMagnitude() < ZeroEpsilonSq; }

    // --- component-wise --------------------------------------------------------------------------
    static constexpr Fix64Vector2 Add(Fix64Vector2 value1, Fix64Vector2 value2);
    static constexpr void Add(const Fix64Vector2& value1, const Fix64Vector2& value2, Fix64Vector2& result);
    static constexpr Fix64Vector2 Subtract(Fix64Vector2 value1, Fix64Vector2 value2);
    static constexpr void Subtract(const Fix64Vector2& value1, const Fix64Vector2& value2,
                                   Fix64Vector2& result);
    static constexpr Fix64Vector2 Negate(Fix64Vector2 value);
    static constexpr void Negate(const Fix64Vector2& value, Fix64Vector2& result);
    static constexpr Fix64Vector2 Multiply(Fix64Vector2 value1, Fix64Vector2 value2);
    static constexpr void Multiply(const Fix64Vector2& value1, const Fix64Vector2& value2,
                                   Fix64Vector2& result);
    static constexpr Fix64Vector2 Scale(Fix64Vector2 value1, Fix64Vector2 value2) {
        return Multiply(value1, value2);
    }
    static constexpr Fix64Vector2 Multiply(Fix64Vector2 value1, Fix64 scaleFactor);
    static constexpr void Multiply(const Fix64Vector2& value1, Fix64 scaleFactor, Fix64Vector2& result);
    static Fix64Vector2 Divide(Fix64Vector2 value1, Fix64Vector2 value2);
    static void Divide(const Fix64Vector2& value1, const Fix64Vector2& value2, Fix64Vector2& result);
    // Multiplies by the reciprocal One / divider, formed once (so v / 0 is -v).
    static Fix64Vector2 Divide(Fix64Vector2 value1, Fix64 divider);
    static void Divide(const Fix64Vector2& value1, Fix64 divider, Fix64Vector2& result);
    static constexpr Fix64Vector2 Min(Fix64Vector2 value1, Fix64Vector2 value2);
    static constexpr void Min(const Fix64Vector2& value1, const Fix64Vector2& value2, Fix64Vector2& result);
    static constexpr Fix64Vector2 Max(Fix64Vector2 value1, Fix64Vector2 value2);
    static constexpr void Max(const Fix64Vector2& value1, const Fix64Vector2& value2, Fix64Vector2& result);
    static constexpr Fix64Vector2 Clamp(Fix64Vector2 value1, Fix64Vector2 min, Fix64Vector2 max);
    static constexpr void Clamp(const Fix64Vector2& value1, const Fix64Vector2& min, const Fix64Vector2& max,
                                Fix64Vector2& result);
    static constexpr Fix64Vector2 LerpUnclamped(Fix64Vector2 value1, Fix64Vector2 value2, Fix64 amount);
    static constexpr void LerpUnclamped(const Fix64Vector2& value1, const Fix64Vector2& value2, Fix64 amount,
                                        Fix64Vector2& result);
    // amount clamped to [0, 1] first.
    static constexpr Fix64Vector2 Lerp(Fix64Vector2 value1, Fix64Vector2 value2, Fix64 amount);
    static Fix64Vector2 SmoothStep(Fix64Vector2 value1, Fix64Vector2 value2, Fix64 amount);
    static void SmoothStep(const Fix64Vector2& value1, const Fix64Vector2& value2, Fix64 amount,
                           Fix64Vector2& result);
    static Fix64Vector2 Hermite(Fix64Vector2 value1, Fix64Vector2 tangent1, Fix64Vector2 value2,
                                Fix64Vector2 tangent2, Fix64 amount);
    static void Hermite(const Fix64Vector2& value1, const Fix64Vector2& tangent1, const Fix64Vector2& value2,
                        const Fix64Vector2& tangent2, Fix64 amount, Fix64Vector2& result);
    static Fix64Vector2 CatmullRom(Fix64Vector2 value1, Fix64Vector2 value2, Fix64Vector2 value3,
                                   Fix64Vector2 value4, Fix64 amount);
    static void CatmullRom(const Fix64Vector2& value1, const Fix64Vector2& value2, const Fix64Vector2& value3,
                           const Fix64Vector2& value4, Fix64 amount, Fix64Vector2& result);
    static constexpr Fix64Vector2 Barycentric(Fix64Vector2 value1, Fix64Vector2 value2, Fix64Vector2 value3,
                                              Fix64 amount1, Fix64 amount2);
    static constexpr void Barycentric(const Fix64Vector2& value1, const Fix64Vector2& value2,
                                      const Fix64Vector2& value3, Fix64 amount1, Fix64 amount2,
                                      Fix64Vector2& result);
    // In place: x = x * other.x, y = y * other.y.
    constexpr void Scale(Fix64Vector2 other) {
        x = x * other.x;
        y = y * other.y;
    }

    // --- scalar results --------------------------------------------------------------------------
    static constexpr Fix64 Dot(Fix64Vector2 value1, Fix64Vector2 value2) {
        return value1.x * value2.x + value1.y * value2.y;
    }
    static constexpr void Dot(const Fix64Vector2& value1, const Fix64Vector2& value2, Fix64& result) {
        result = Dot(value1, value2);
    }
    static constexpr Fix64 DistanceSquared(Fix64Vector2 value1, Fix64Vector2 value2);
    static constexpr void DistanceSquared(const Fix64Vector2& value1, const Fix64Vector2& value2,
                                          Fix64& result) {
        result = DistanceSquared(value1, value2);
    }
    static Fix64 Distance(Fix64Vector2 value1, Fix64Vector2 value2) {
        return Fix64::Sqrt(DistanceSquared(value1, value2));
    }
    static void Distance(const Fix64Vector2& value1, const Fix64Vector2& value2, Fix64& result) {
        result = Distance(value1, value2);
    }
    // Unsigned angle in degrees between the two directions; with a zero argument just under 90.
    static Fix64 Angle(Fix64Vector2 a, Fix64Vector2 b);

    // --- directions ------------------------------------------------------------------------------
    // Each component times One / length, with no test for zero: the zero vector stays zero and a
    // vector whose squares floor to 0 comes back negated (the reciprocal of 0 is -1).
    static void Normalize(const Fix64Vector2& value, Fix64Vector2& result);
    static Fix64Vector2 Normalize(Fix64Vector2 value);
    // Normalize for a caller that has the length already: length must be value's own, Sqrt of
    // x*x + y*y (a Distance between the two points value spans, or magnitude), and then the bits are
    // Normalize's.
    static Fix64Vector2 NormalizeByLength(Fix64Vector2 value, Fix64 length);
    Fix64Vector2 normalized() const { return Normalize(*this); }
    void Normalize() { Normalize(*this, *this); }
    // The direction of vector with length maxLength, also when vector is shorter.
    static Fix64Vector2 ClampMagnitude(Fix64Vector2 vector, Fix64 maxLength);
    // vector - normal * 2(vector . normal); the normal is used as given.
    static constexpr Fix64Vector2 Reflect(Fix64Vector2 vector, Fix64Vector2 normal);
    static constexpr void Reflect(const Fix64Vector2& vector, const Fix64Vector2& normal,
                                  Fix64Vector2& result);

    // --- equality and text -----------------------------------------------------------------------
    friend constexpr bool operator==(Fix64Vector2 a, Fix64Vector2 b) { return a.x == b.x && a.y == b.y; }
    constexpr bool Equals(Fix64Vector2 other) const { return *this == other; }
    // False unless obj holds a Fix64Vector2.
    bool Equals(const std::any& obj) const;
    // The integer part of x + y (floor of the wrapping raw sum).
    constexpr int GetHashCode() const { return (x + y).AsInt(); }
    // "(x, y)" with three decimals.
    std::string ToString() const;

    // --- XML form: <elemName><x>…</x><y>…</y></elemName>, numbers as Fix64 text -------------------
    static Fix64Vector2 ReadXml(platform::XmlReader& reader, std::string_view elemName);
    static void WriteXml(platform::XmlWriter& writer, std::string_view elemName, const Fix64Vector2& vec2);
};

inline constexpr Fix64Vector2 Fix64Vector2::zeroVector{0, 0};
inline constexpr Fix64Vector2 Fix64Vector2::oneVector{1, 1};
inline constexpr Fix64Vector2 Fix64Vector2::rightVector{1, 0};
inline constexpr Fix64Vector2 Fix64Vector2::leftVector{-1, 0};
inline constexpr Fix64Vector2 Fix64Vector2::upVector{0, 1};
inline constexpr Fix64Vector2 Fix64Vector2::downVector{0, -1};
constexpr Fix64Vector2 Fix64Vector2::zero() {
    return zeroVector;
}
constexpr Fix64Vector2 Fix64Vector2::one() {
    return oneVector;
}
constexpr Fix64Vector2 Fix64Vector2::right() {
    return rightVector;
}
constexpr Fix64Vector2 Fix64Vector2::left() {
    return leftVector;
}
constexpr Fix64Vector2 Fix64Vector2::up() {
    return upVector;
}
constexpr Fix64Vector2 Fix64Vector2::down() {
    return downVector;
}

constexpr Fix64Vector2 Fix64Vector2::Add(Fix64Vector2 value1, Fix64Vector2 value2) {
    return {value1.x + value2.x, value1.y + value2.y};
}
constexpr void Fix64Vector2::Add(const Fix64Vector2& value1, const Fix64Vector2& value2,
                                 Fix64Vector2& result) {
    result = Add(value1, value2);
}
constexpr Fix64Vector2 Fix64Vector2::Subtract(Fix64Vector2 value1, Fix64Vector2 value2) {
    return {value1.x - value2.x, value1.y - value2.y};
}
constexpr void Fix64Vector2::Subtract(const Fix64Vector2& value1, const Fix64Vector2& value2,
                                      Fix64Vector2& result) {
    result = Subtract(value1, value2);
}
constexpr Fix64Vector2 Fix64Vector2::Negate(Fix64Vector2 value) {
    return {-value.x, -value.y};
}
constexpr void Fix64Vector2::Negate(const Fix64Vector2& value, Fix64Vector2& result) {
    result = Negate(value);
}
constexpr Fix64Vector2 Fix64Vector2::Multiply(Fix64Vector2 value1, Fix64Vector2 value2) {
    return {value1.x * value2.x, value1.y * value2.y};
}
constexpr void Fix64Vector2::Multiply(const Fix64Vector2& value1, const Fix64Vector2& value2,
                                      Fix64Vector2& result) {
    result = Multiply(value1, value2);
}
constexpr Fix64Vector2 Fix64Vector2::Multiply(Fix64Vector2 value1, Fix64 scaleFactor) {
    return {value1.x * scaleFactor, value1.y * scaleFactor};
}
constexpr void Fix64Vector2::Multiply(const Fix64Vector2& value1, Fix64 scaleFactor, Fix64Vector2& result) {
    result = Multiply(value1, scaleFactor);
}
constexpr Fix64Vector2 Fix64Vector2::Min(Fix64Vector2 value1, Fix64Vector2 value2) {
    return {Fix64Math::Min(value1.x, value2.x), Fix64Math::Min(value1.y, value2.y)};
}
constexpr void Fix64Vector2::Min(const Fix64Vector2& value1, const Fix64Vector2& value2,
                                 Fix64Vector2& result) {
    result = Min(value1, value2);
}
constexpr Fix64Vector2 Fix64Vector2::Max(Fix64Vector2 value1, Fix64Vector2 value2) {
    return {Fix64Math::Max(value1.x, value2.x), Fix64Math::Max(value1.y, value2.y)};
}
constexpr void Fix64Vector2::Max(const Fix64Vector2& value1, const Fix64Vector2& value2,
                                 Fix64Vector2& result) {
    result = Max(value1, value2);
}
constexpr Fix64Vector2 Fix64Vector2::Clamp(Fix64Vector2 value1, Fix64Vector2 min, Fix64Vector2 max) {
    return {Fix64Math::Clamp(value1.x, min.x, max.x), Fix64Math::Clamp(value1.y, min.y, max.y)};
}
constexpr void Fix64Vector2::Clamp(const Fix64Vector2& value1, const Fix64Vector2& min,
                                   const Fix64Vector2& max, Fix64Vector2& result) {
    result = Clamp(value1, min, max);
}
constexpr Fix64Vector2 Fix64Vector2::LerpUnclamped(Fix64Vector2 value1, Fix64Vector2 value2, Fix64 amount) {
    return {Fix64Math::Lerp(value1.x, value2.x, amount), Fix64Math::Lerp(value1.y, value2.y, amount)};
}
constexpr void Fix64Vector2::LerpUnclamped(const Fix64Vector2& value1, const Fix64Vector2& value2,
                                           Fix64 amount, Fix64Vector2& result) {
    result = LerpUnclamped(value1, value2, amount);
}
constexpr Fix64Vector2 Fix64Vector2::Lerp(Fix64Vector2 value1, Fix64Vector2 value2, Fix64 amount) {
    return LerpUnclamped(value1, value2, Fix64Math::Clamp(amount, Fix64::Zero, Fix64::One));
}
constexpr Fix64Vector2 Fix64Vector2::Barycentric(Fix64Vector2 value1, Fix64Vector2 value2,
                                                 Fix64Vector2 value3, Fix64 amount1, Fix64 amount2) {
    return {Fix64Math::Barycentric(value1.x, value2.x, value3.x, amount1, amount2),
            Fix64Math::Barycentric(value1.y, value2.y, value3.y, amount1, amount2)};
}
constexpr void Fix64Vector2::Barycentric(const Fix64Vector2& value1, const Fix64Vector2& value2,
                                         const Fix64Vector2& value3, Fix64 amount1, Fix64 amount2,
                                         Fix64Vector2& result) {
    result = Barycentric(value1, value2, value3, amount1, amount2);
}
constexpr Fix64 Fix64Vector2::DistanceSquared(Fix64Vector2 value1, Fix64Vector2 value2) {
    const Fix64 dx = value1.x - value2.x;
    const Fix64 dy = value1.y - value2.y;
    return dx * dx + dy * dy;
}
constexpr Fix64Vector2 Fix64Vector2::Reflect(Fix64Vector2 vector, Fix64Vector2 normal) {
    const Fix64 d = Dot(vector, normal);
    const Fix64 t = d + d;
    return {vector.x - normal.x * t, vector.y - normal.y * t};
}
constexpr void Fix64Vector2::Reflect(const Fix64Vector2& vector, const Fix64Vector2& normal,
                                     Fix64Vector2& result) {
    result = Reflect(vector, normal);
}

// --- operators -----------------------------------------------------------------------------------
constexpr Fix64Vector2 operator+(Fix64Vector2 value1, Fix64Vector2 value2) {
    return Fix64Vector2::Add(value1, value2);
}
constexpr Fix64Vector2 operator-(Fix64Vector2 value1, Fix64Vector2 value2) {
    return Fix64Vector2::Subtract(value1, value2);
}
constexpr Fix64Vector2 operator-(Fix64Vector2 value) {
    return Fix64Vector2::Negate(value);
}
// The vector-by-vector product of this type is the dot product.
constexpr Fix64 operator*(Fix64Vector2 value1, Fix64Vector2 value2) {
    return Fix64Vector2::Dot(value1, value2);
}
constexpr Fix64Vector2 operator*(Fix64Vector2 value, Fix64 scaleFactor) {
    return Fix64Vector2::Multiply(value, scaleFactor);
}
constexpr Fix64Vector2 operator*(Fix64 scaleFactor, Fix64Vector2 value) {
    return Fix64Vector2::Multiply(value, scaleFactor);
}
inline Fix64Vector2 operator/(Fix64Vector2 value1, Fix64Vector2 value2) {
    return Fix64Vector2::Divide(value1, value2);
}
inline Fix64Vector2 operator/(Fix64Vector2 value1, Fix64 divider) {
    return Fix64Vector2::Divide(value1, divider);
}
