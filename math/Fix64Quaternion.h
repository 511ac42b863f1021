#pragma once

// Fix64Quaternion: the rotation of the simulation (scene-object rotations, facings, pellet
// spreads). (x, y, z) is the vector part, w the scalar part. Nothing normalises a value unless
// stated, and every operation accepts quaternions of any length. Products are grouped exactly as
// written in the .cpp; sums may be formed in any order.
//
// Units: the engine-style functions (Euler, AngleAxis, RotateTowards, Angle, eulerAngles) speak
// degrees; CreateFromYawPitchRoll and Fix64Matrix speak radians.
//
// == and != test the dot product against One, with no tolerance, and are not each other's
// negation: a dot above One makes both false, and a computed rotation is in general not == to
// itself (its dot with itself falls a few raw steps short of One). Equals compares components.

#include "math/Fix64.h"
#include "math/Fix64Vector3.h"

#include <any>
#include <cstdint>
#include <string>
#include <string_view>

class Fix64Matrix;

namespace platform {
class XmlReader;
class XmlWriter;
} // namespace platform

class Fix64Quaternion {
public:
    Fix64 x;
    Fix64 y;
    Fix64 z;
    Fix64 w;

    static const Fix64Quaternion identity; // (0, 0, 0, 1)

    constexpr Fix64Quaternion() = default;
    constexpr Fix64Quaternion(Fix64 xValue, Fix64 yValue, Fix64 zValue, Fix64 wValue)
        : x(xValue)
        , y(yValue)
        , z(zValue)
        , w(wValue) {}

    constexpr void Set(Fix64 new_x, Fix64 new_y, Fix64 new_z, Fix64 new_w) {
        x = new_x;
        y = new_y;
        z = new_z;
        w = new_w;
    }
    void SetFromToRotation(Fix64Vector3 fromDirection, Fix64Vector3 toDirection) {
        *this = FromToRotation(fromDirection, toDirection);
    }
    // Each component times One / length; the zero quaternion stays zero.
    void Normalize();
    // Degrees, the angles (a, b, c) of q = qx(a) qy(b) qz(c), which is not the order of Euler.
    Fix64Vector3 eulerAngles() const;

    // --- arithmetic ------------------------------------------------------------------------------
    static constexpr Fix64 Dot(const Fix64Quaternion& a, const Fix64Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // quaternion2's rotation first, then quaternion1's.
    static constexpr Fix64Quaternion Multiply(const Fix64Quaternion& quaternion1,
                                              const Fix64Quaternion& quaternion2);
    static constexpr void Multiply(const Fix64Quaternion& quaternion1, const Fix64Quaternion& quaternion2,
                                   Fix64Quaternion& result) {
        result = Multiply(quaternion1, quaternion2);
    }
    static constexpr Fix64Quaternion Multiply(const Fix64Quaternion& quaternion1, Fix64 scaleFactor) {
        const Fix64Quaternion& q = quaternion1;
        return {q.x * scaleFactor, q.y * scaleFactor, q.z * scaleFactor, q.w * scaleFactor};
    }
    static constexpr void Multiply(const Fix64Quaternion& quaternion1, Fix64 scaleFactor,
                                   Fix64Quaternion& result) {
        result = Multiply(quaternion1, scaleFactor);
    }
    static constexpr Fix64Quaternion Add(const Fix64Quaternion& quaternion1,
                                         const Fix64Quaternion& quaternion2) {
        const Fix64Quaternion& a = quaternion1;
        const Fix64Quaternion& b = quaternion2;
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    static constexpr void Add(const Fix64Quaternion& quaternion1, const Fix64Quaternion& quaternion2,
                              Fix64Quaternion& result) {
        result = Add(quaternion1, quaternion2);
    }
    static constexpr Fix64Quaternion Subtract(const Fix64Quaternion& quaternion1,
                                              const Fix64Quaternion& quaternion2) {
        const Fix64Quaternion& a = quaternion1;
        const Fix64Quaternion& b = quaternion2;
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    static constexpr void Subtract(const Fix64Quaternion& quaternion1, const Fix64Quaternion& quaternion2,
                                   Fix64Quaternion& result) {
        result = Subtract(quaternion1, quaternion2);
    }
    static constexpr Fix64Quaternion Conjugate(const Fix64Quaternion& value) {
        return {-value.x, -value.y, -value.z, value.w};
    }
    // Conjugate times One / (x² + y² + z² + w²); the zero quaternion gives zero.
    static Fix64Quaternion Inverse(const Fix64Quaternion& rotation);
    // Degrees, in [0, 180] for unit inputs.
    static Fix64 Angle(const Fix64Quaternion& a, const Fix64Quaternion& b);

    // --- building rotations ----------------------------------------------------------------------
    // Radians: roll about z first, then pitch about x, then yaw about y.
    static void CreateFromYawPitchRoll(Fix64 yaw, Fix64 pitch, Fix64 roll, Fix64Quaternion& result);
    // Degrees: CreateFromYawPitchRoll(y, x, z).
    static Fix64Quaternion Euler(Fix64 xAngle, Fix64 yAngle, Fix64 zAngle);
    static Fix64Quaternion Euler(Fix64Vector3 angles);
    // Degrees; the axis is scaled by Deg2Rad before it is normalised (part of the bits). A zero
    // axis gives (0, 0, 0, cos(angle / 2)).
    static Fix64Quaternion AngleAxis(Fix64 angle, Fix64Vector3 axis);
    // Opposite directions and a zero vector give the zero quaternion (there is no fallback axis).
    static Fix64Quaternion FromToRotation(Fix64Vector3 fromVector, Fix64Vector3 toVector);
    // CreateFromMatrix(Fix64Matrix::LookAt(forward, upwards)), no check of the directions.
    static Fix64Quaternion LookRotation(Fix64Vector3 forward);
    static Fix64Quaternion LookRotation(Fix64Vector3 forward, Fix64Vector3 upwards);
    static Fix64Quaternion CreateFromMatrix(const Fix64Matrix& matrix);
    static void CreateFromMatrix(const Fix64Matrix& matrix, Fix64Quaternion& result);

    // --- interpolation ---------------------------------------------------------------------------
    // t clamped to [0, 1]; takes the shorter way (negates to when the dot is negative).
    static Fix64Quaternion Slerp(Fix64Quaternion from, Fix64Quaternion to, Fix64 t);
    // Normalised linear blend, t clamped / unclamped; no sign flip, so opposite inputs can blend
    // to zero.
    static Fix64Quaternion Lerp(const Fix64Quaternion& a, const Fix64Quaternion& b, Fix64 t);
    static Fix64Quaternion LerpUnclamped(const Fix64Quaternion& a, const Fix64Quaternion& b, Fix64 t);
    // Turns from towards to by at most maxDegreesDelta (a negative delta turns away).
    static Fix64Quaternion RotateTowards(Fix64Quaternion from, Fix64Quaternion to, Fix64 maxDegreesDelta);

    // --- equality and text -----------------------------------------------------------------------
    // Dot(lhs, rhs) == One exactly.
    friend constexpr bool operator==(const Fix64Quaternion& lhs, const Fix64Quaternion& rhs) {
        return Dot(lhs, rhs) == Fix64::One;
    }
    // Dot(lhs, rhs) < One; not the negation of ==.
    friend constexpr bool operator!=(const Fix64Quaternion& lhs, const Fix64Quaternion& rhs) {
        return Dot(lhs, rhs) < Fix64::One;
    }
    // False unless other holds a Fix64Quaternion; then all four raw components equal.
    bool Equals(const std::any& other) const;
    constexpr int GetHashCode() const;
    // "(x, y, z, w)" with three decimals.
    std::string ToString() const;

    // --- XML form: <elemName><x>…</x><y>…</y><z>…</z><w>…</w></elemName> ---------------------------
    static Fix64Quaternion ReadXml(platform::XmlReader& reader, std::string_view elemName);
    static void WriteXml(platform::XmlWriter& writer, std::string_view elemName, const Fix64Quaternion& quat);
};

inline constexpr Fix64Quaternion Fix64Quaternion::identity{0, 0, 0, 1};

constexpr Fix64Quaternion Fix64Quaternion::Multiply(const Fix64Quaternion& quaternion1,
                                                    const Fix64Quaternion& quaternion2) {
    const Fix64Quaternion& a = quaternion1;
    const Fix64Quaternion& b = quaternion2;
    return {a.x * b.w + b.x * a.w + a.y * b.z - a.z * b.y, a.y * b.w + b.y * a.w + a.z * b.x - a.x * b.z,
            a.z * b.w + b.z * a.w + a.x * b.y - a.y * b.x, a.w * b.w - (a.x * b.x + a.y * b.y + a.z * b.z)};
}

// vec rotated by quat (a rotation only for a unit quaternion; the zero quaternion leaves vec as it is).
constexpr Fix64Vector3 operator*(const Fix64Quaternion& quat, const Fix64Vector3& vec) {
    const Fix64 b = quat.y + quat.y;
    if (quat.x == Fix64::Zero && quat.z == Fix64::Zero) {
        // A turn about the vertical axis, as every facing on the ground is: the products below with
        // x or z are exact zeros, One * vec.y is vec.y, and adding zero changes nothing.
        const Fix64 yy = quat.y * b;
        const Fix64 wy = quat.w * b;
        return {(Fix64::One - yy) * vec.x + wy * vec.z, vec.y,
                (Fix64::Zero - wy) * vec.x + (Fix64::One - yy) * vec.z};
    }
    const Fix64 a = quat.x + quat.x;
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

constexpr int Fix64Quaternion::GetHashCode() const {
    const int hy = y.GetHashCode();
    const auto shiftedY = static_cast<int>(static_cast<std::uint32_t>(hy) << 2);
    return x.GetHashCode() ^ shiftedY ^ (z.GetHashCode() >> 2) ^ (w.GetHashCode() >> 1);
}

constexpr Fix64Quaternion operator*(const Fix64Quaternion& value1, const Fix64Quaternion& value2) {
    return Fix64Quaternion::Multiply(value1, value2);
}
constexpr Fix64Quaternion operator+(const Fix64Quaternion& value1, const Fix64Quaternion& value2) {
    return Fix64Quaternion::Add(value1, value2);
}
constexpr Fix64Quaternion operator-(const Fix64Quaternion& value1, const Fix64Quaternion& value2) {
    return Fix64Quaternion::Subtract(value1, value2);
}
