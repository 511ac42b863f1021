#pragma once

// Float rotation quaternion of the engine's scene space. Angles are in degrees.

#include "engine/Vector3.h"

namespace engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float qx, float qy, float qz, float qw)
        : x(qx)
        , y(qy)
        , z(qz)
        , w(qw) {}

    static constexpr Quaternion Identity() { return {}; }
    // A turn of `degrees` about `axis` (need not be unit length; a zero axis gives the identity).
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Rotation by z degrees about z, then x about x, then y about y.
    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // The rotation that turns the z axis onto `forward` and the y axis as close to `up` as it can be. A zero
    // forward gives the identity; an up along forward is replaced by another axis.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    // The shortest rotation that turns direction `from` onto direction `to` (the identity for a zero one).
    static Quaternion FromToRotation(Vector3 from, Vector3 to);
    // The rotation part way from `a` (t = 0) to `b` (t = 1) along the shorter arc; t is clamped to 0 to 1.
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);

    static constexpr float Dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two rotations.
    static float Angle(Quaternion a, Quaternion b);

    // The rotation `o` followed by this one.
    constexpr Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
                w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // `v` rotated by this rotation.
    Vector3 operator*(Vector3 v) const;

    constexpr bool operator==(const Quaternion&) const = default;

    // The opposite rotation (the identity for a zero quaternion).
    Quaternion Inverse() const;
    // This rotation scaled to unit length (the identity for a zero quaternion).
    Quaternion Normalized() const;
};

} // namespace engine
