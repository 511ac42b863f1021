#include "math/Fix64Matrix.h"

#include "math/Fix64Math.h"
#include "math/Fix64Quaternion.h"

namespace {

// Exact doubling, wrapping.
constexpr Fix64 Twice(Fix64 v) {
    return v + v;
}

} // namespace

Fix64Vector3 Fix64Matrix::eulerAngles() const {
    const Fix64 a1 = Fix64Math::Atan2(M32, M33);
    const Fix64 a2 = Fix64Math::Atan2(-M31, Fix64Math::Sqrt(M32 * M32 + M33 * M33));
    const Fix64 a3 = Fix64Math::Atan2(M21, M11);
    return Fix64Vector3(a1 * Fix64::Rad2Deg, a2 * Fix64::Rad2Deg, a3 * Fix64::Rad2Deg) * -Fix64::One;
}

Fix64Matrix Fix64Matrix::CreateRotationX(Fix64 radians) {
    Fix64Matrix result;
    CreateRotationX(radians, result);
    return result;
}

void Fix64Matrix::CreateRotationX(Fix64 radians, Fix64Matrix& result) {
    const Fix64 c = Fix64::Cos(radians);
    const Fix64 s = Fix64::Sin(radians);
    result = {Fix64::One, 0, 0, 0, c, s, 0, -s, c};
}

Fix64Matrix Fix64Matrix::CreateRotationY(Fix64 radians) {
    Fix64Matrix result;
    CreateRotationY(radians, result);
    return result;
}

void Fix64Matrix::CreateRotationY(Fix64 radians, Fix64Matrix& result) {
    const Fix64 c = Fix64::Cos(radians);
    const Fix64 s = Fix64::Sin(radians);
    result = {c, 0, -s, 0, Fix64::One, 0, s, 0, c};
}

Fix64Matrix Fix64Matrix::CreateRotationZ(Fix64 radians) {
    Fix64Matrix result;
    CreateRotationZ(radians, result);
    return result;
}

void Fix64Matrix::CreateRotationZ(Fix64 radians, Fix64Matrix& result) {
    const Fix64 c = Fix64::Cos(radians);
    const Fix64 s = Fix64::Sin(radians);
    result = {c, s, 0, -s, c, 0, 0, 0, Fix64::One};
}

Fix64Matrix Fix64Matrix::CreateFromYawPitchRoll(Fix64 yaw, Fix64 pitch, Fix64 roll) {
    Fix64Quaternion quaternion;
    Fix64Quaternion::CreateFromYawPitchRoll(yaw, pitch, roll, quaternion);
    return CreateFromQuaternion(quaternion);
}

Fix64Matrix Fix64Matrix::CreateFromQuaternion(const Fix64Quaternion& quaternion) {
    Fix64Matrix result;
    CreateFromQuaternion(quaternion, result);
    return result;
}

void Fix64Matrix::CreateFromQuaternion(const Fix64Quaternion& quaternion, Fix64Matrix& result) {
    const Fix64Quaternion& q = quaternion;
    const Fix64 xx = q.x * q.x;
    const Fix64 yy = q.y * q.y;
    const Fix64 zz = q.z * q.z;
    const Fix64 xy = q.x * q.y;
    const Fix64 zw = q.z * q.w;
    const Fix64 zx = q.z * q.x;
    const Fix64 yw = q.y * q.w;
    const Fix64 yz = q.y * q.z;
    const Fix64 xw = q.x * q.w;
    result = {Fix64::One - Twice(yy + zz), Twice(xy + zw), Twice(zx - yw), Twice(xy - zw),
              Fix64::One - Twice(zz + xx), Twice(yz + xw), Twice(zx + yw), Twice(yz - xw),
              Fix64::One - Twice(yy + xx)};
}

Fix64Matrix Fix64Matrix::CreateFromAxisAngle(const Fix64Vector3& axis, Fix64 angle) {
    Fix64Matrix result;
    CreateFromAxisAngle(axis, angle, result);
    return result;
}

void Fix64Matrix::CreateFromAxisAngle(const Fix64Vector3& axis, Fix64 angle, Fix64Matrix& result) {
    const Fix64 x = axis.x;
    const Fix64 y = axis.y;
    const Fix64 z = axis.z;
    const Fix64 s = Fix64::Sin(angle);
    const Fix64 c = Fix64::Cos(angle);
    const Fix64 xx = x * x;
    const Fix64 yy = y * y;
    const Fix64 zz = z * z;
    const Fix64 xy = x * y;
    const Fix64 xz = x * z;
    const Fix64 yz = y * z;
    result = {xx + c * (Fix64::One - xx), (xy - c * xy) + s * z,      (xz - c * xz) - s * y,
              (xy - c * xy) - s * z,      yy + c * (Fix64::One - yy), (yz - c * yz) + s * x,
              (xz - c * xz) + s * y,      (yz - c * yz) - s * x,      zz + c * (Fix64::One - zz)};
}

Fix64Matrix Fix64Matrix::AngleAxis(Fix64 angle, Fix64Vector3 axis) {
    return CreateFromAxisAngle(axis, angle);
}

Fix64Matrix Fix64Matrix::LookAt(Fix64Vector3 forward, Fix64Vector3 upwards) {
    Fix64Matrix result;
    LookAt(forward, upwards, result);
    return result;
}

void Fix64Matrix::LookAt(const Fix64Vector3& forward, const Fix64Vector3& upwards, Fix64Matrix& result) {
    if (upwards == Fix64Vector3::up) {
        LookAtWithWorldUp(forward, result);
        return;
    }
    Fix64Vector3 f = forward;
    f.Normalize();
    Fix64Vector3 r = Fix64Vector3::Cross(upwards, f);
    r.Normalize();
    const Fix64Vector3 u = Fix64Vector3::Cross(f, r);
    result = {r.x, r.y, r.z, u.x, u.y, u.z, f.x, f.y, f.z};
}

void Fix64Matrix::LookAtWithWorldUp(const Fix64Vector3& forward, Fix64Matrix& result) {
    Fix64Vector3 f = forward;
    f.Normalize();
    // Cross(up, f) with up = (0, 1, 0): the products by One are exact and those by zero are zero, so
    // the right axis is (f.z, 0, 0 - f.x) before it is normalised. Its sum of squares is the same
    // (a wrapped negation squares to the same bits), and its middle component stays zero.
    const Fix64 rightX = f.z;
    const Fix64 rightZ = Fix64::FastSub(Fix64::Zero, f.x);
    const Fix64 factor = Fix64::OneOver(Fix64::Sqrt(rightX * rightX + rightZ * rightZ));
    const Fix64 rx = rightX * factor;
    const Fix64 rz = rightZ * factor;
    // Cross(f, r) with r.y = 0.
    result = {rx,  Fix64::Zero, rz, f.y * rz, f.z * rx - f.x * rz, Fix64::FastSub(Fix64::Zero, f.y * rx),
              f.x, f.y,         f.z};
}

Fix64Matrix Fix64Matrix::CreateFromLookAt(Fix64Vector3 position, Fix64Vector3 target) {
    return LookAt(target - position, Fix64Vector3::up);
}

Fix64Matrix Fix64Matrix::Inverse(const Fix64Matrix& matrix) {
    Fix64Matrix result;
    Inverse(matrix, result);
    return result;
}

void Fix64Matrix::Inverse(const Fix64Matrix& matrix, Fix64Matrix& result) {
    const Fix64Matrix m = matrix;
    const Fix64 k = Fix64(1024);
    auto t3 = [k](Fix64 a, Fix64 b, Fix64 c) {
        return ((k * a) * b) * c;
    };
    auto t2 = [k](Fix64 a, Fix64 b) {
        return (k * a) * b;
    };
    const Fix64 det = t3(m.M11, m.M22, m.M33) - t3(m.M11, m.M23, m.M32) - t3(m.M12, m.M21, m.M33) +
                      t3(m.M12, m.M23, m.M31) + t3(m.M13, m.M21, m.M32) - t3(m.M13, m.M22, m.M31);
    if (det == Fix64::Zero) {
        const Fix64 inf = Fix64::PositiveInfinity;
        result = {inf, inf, inf, inf, inf, inf, inf, inf, inf};
        return;
    }
    // The order of the two factors after the scale matters: (K a) b is not (K b) a.
    result = {(t2(m.M22, m.M33) - t2(m.M23, m.M32)) / det, (t2(m.M13, m.M32) - t2(m.M12, m.M33)) / det,
              (t2(m.M12, m.M23) - t2(m.M22, m.M13)) / det, (t2(m.M23, m.M31) - t2(m.M33, m.M21)) / det,
              (t2(m.M11, m.M33) - t2(m.M31, m.M13)) / det, (t2(m.M13, m.M21) - t2(m.M23, m.M11)) / det,
              (t2(m.M21, m.M32) - t2(m.M31, m.M22)) / det, (t2(m.M12, m.M31) - t2(m.M32, m.M11)) / det,
              (t2(m.M11, m.M22) - t2(m.M21, m.M12)) / det};
}

void Fix64Matrix::Invert(const Fix64Matrix& matrix, Fix64Matrix& result) {
    const Fix64Matrix m = matrix;
    const Fix64 k = Fix64::One / m.Determinant();
    result = {(m.M22 * m.M33 - m.M23 * m.M32) * k, (m.M13 * m.M32 - m.M12 * m.M33) * k,
              (m.M12 * m.M23 - m.M13 * m.M22) * k, (m.M23 * m.M31 - m.M21 * m.M33) * k,
              (m.M11 * m.M33 - m.M13 * m.M31) * k, (m.M13 * m.M21 - m.M11 * m.M23) * k,
              (m.M21 * m.M32 - m.M22 * m.M31) * k, (m.M12 * m.M31 - m.M11 * m.M32) * k,
              (m.M11 * m.M22 - m.M12 * m.M21) * k};
}

bool Fix64Matrix::Equals(const std::any& obj) const {
    const auto* other = std::any_cast<Fix64Matrix>(&obj);
    return other != nullptr && *this == *other;
}

std::string Fix64Matrix::ToString() const {
    return M11.ToString() + "|" + M12.ToString() + "|" + M13.ToString() + "|" + M21.ToString() + "|" +
           M22.ToString() + "|" + M23.ToString() + "|" + M31.ToString() + "|" + M32.ToString() + "|" +
           M33.ToString();
}

void Fix64Math::Absolute(const Fix64Matrix& matrix, Fix64Matrix& result) {
    const Fix64Matrix& m = matrix;
    result = {Fix64::Abs(m.M11), Fix64::Abs(m.M12), Fix64::Abs(m.M13), Fix64::Abs(m.M21), Fix64::Abs(m.M22),
              Fix64::Abs(m.M23), Fix64::Abs(m.M31), Fix64::Abs(m.M32), Fix64::Abs(m.M33)};
}
