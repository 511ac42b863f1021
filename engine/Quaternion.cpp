/*
 * Builds, blends and applies rotations stored as four floats, the vector part first and w last.
 * Angles enter and leave in degrees and are turned into radians only around the trigonometric
 * calls. Zero directions and zero quaternions lead to the identity instead of a division by zero.
 * Slerp and Angle normalise their inputs, but rotating a vector uses the quaternion as it stands,
 * so that one must already have unit length.
 */
#include "engine/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

} // namespace

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 unit = axis.Normalized();
    if (unit == Vector3::Zero()) {
        return Identity();
    }
    // A quaternion holds half the angle: 90 degrees about y gives a half of 45 degrees and the
    // result (0, 0.707, 0, 0.707).
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    const Quaternion qx = AngleAxis(xDegrees, {1.0f, 0.0f, 0.0f});
    const Quaternion qy = AngleAxis(yDegrees, {0.0f, 1.0f, 0.0f});
    const Quaternion qz = AngleAxis(zDegrees, {0.0f, 0.0f, 1.0f});
    // The rightmost factor acts first, so reordering these changes the rotation.
    return qy * qx * qz;
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) {
        return Identity();
    }
    Vector3 r = Vector3::Cross(up, f).Normalized();
    if (r == Vector3::Zero()) {
        // Up along forward: any perpendicular axis serves as up.
        const Vector3 other = std::fabs(f.y) < 0.9f ? Vector3::Up() : Vector3::Forward();
        // For a forward of (0, 1, 0) the z axis is chosen, and r becomes (-1, 0, 0).
        r = Vector3::Cross(other, f).Normalized();
    }
    // Recomputed because the given up need not be perpendicular to f; r and f are, so u already
    // has unit length.
    const Vector3 u = Vector3::Cross(f, r);
    // The matrix with columns r, u, f, turned into a quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch takes its root from a component that is well away from zero, which keeps the
    // divisor s large. The identity has trace 3, so s = 4 and w = 1. Half a turn about y has trace
    // -1 and m11 = 1, so the third branch gives s = 4 and y = 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    if (a == Vector3::Zero() || b == Vector3::Zero()) {
        return Identity();
    }
    const float dot = Vector3::Dot(a, b);
    if (dot < -0.999999f) {
        // Opposite directions: half a turn about any axis perpendicular to them.
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        // A direction along x has no cross product with the x axis, so y is used instead.
        if (axis.SqrMagnitude() < 1e-6f) {
            axis = Vector3::Cross(Vector3::Up(), a);
        }
        return AngleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::Cross(a, b);
    // Normalising this sum yields the half angle without trigonometry: x onto y gives (0, 0, 1,
    // 1), then (0, 0, 0.707, 0.707), a quarter turn about z.
    return Quaternion(c.x, c.y, c.z, 1.0f + dot).Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    a = a.Normalized();
    b = b.Normalized();
    float dot = Dot(a, b);
    // A quaternion and its negative are the same rotation; flipping b picks the shorter arc.
    if (dot < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    if (dot > 0.9995f) {
        // Nearly the same rotation: a straight blend is exact enough and avoids dividing by a tiny sine.
        return Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t)
            .Normalized();
    }
    const float theta = std::acos(dot);
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return Quaternion(a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb)
        .Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The absolute value treats a quaternion and its negative alike, and the cap keeps rounding
    // from pushing acos out of its domain.
    const float dot = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    return 2.0f * std::acos(dot) / kDegToRad;
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(u x v) + 2u x (u x v), with u the vector part.
    const Vector3 u{x, y, z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::Inverse() const {
    const float n = Dot(*this, *this);
    if (n <= 0.0f) {
        return Identity();
    }
    // Dividing by the squared length also inverts quaternions that are not unit length: (0, 0, 0,
    // 2) gives w = 2 / 4 = 0.5.
    return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::Normalized() const {
    const float n = std::sqrt(Dot(*this, *this));
    if (n <= 1e-12f) {
        return Identity();
    }
    return {x / n, y / n, z / n, w / n};
}

} // namespace engine
