#include "math/Fix64Quaternion.h"

#include "math/Fix64Math.h"
#include "math/Fix64Matrix.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

namespace {

// Exact doubling, wrapping.
constexpr Fix64 Twice(Fix64 v) {
    return v + v;
}

// The sum of the squares of the four components.
constexpr Fix64 LengthSquared(const Fix64Quaternion& q) {
    return q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
}

// from * sin((One - t) * angle) + to * sin(t * angle), times One / sin(angle): the spherical blend,
// or the normalised linear blend when sin(angle) is zero (the two rotations coincide as far as
// the sine table resolves).
Fix64Quaternion SphericalBlend(const Fix64Quaternion& from, const Fix64Quaternion& to, Fix64 t, Fix64 angle) {
    const Fix64 sine = Fix64::Sin(angle);
    if (sine == Fix64::Zero) {
        return Fix64Quaternion::LerpUnclamped(from, to, t);
    }
    const Fix64Quaternion p = Fix64Quaternion::Multiply(from, Fix64::Sin((Fix64::One - t) * angle)) +
                              Fix64Quaternion::Multiply(to, Fix64::Sin(t * angle));
    return Fix64Quaternion::Multiply(p, Fix64::One / sine);
}

} // namespace

void Fix64Quaternion::Normalize() {
    const Fix64 n = Fix64::Sqrt(LengthSquared(*this));
    const Fix64 k = Fix64::OneOver(n);
    x = x * k;
    y = y * k;
    z = z * k;
    w = w * k;
}

Fix64Vector3 Fix64Quaternion::eulerAngles() const {
    const Fix64 a1 = Fix64::Atan2(Twice(y * z - x * w), Fix64::One - Twice(x * x + y * y));
    Fix64 s = -Twice(x * z + y * w);
    if (s > Fix64::One) {
        s = Fix64::One;
    } else if (s < -Fix64::One) {
        s = -Fix64::One;
    }
    const Fix64 a2 = Fix64::Asin(s);
    const Fix64 a3 = Fix64::Atan2(Twice(x * y - z * w), Fix64::One - Twice(y * y + z * z));
    return Fix64Vector3(a1 * Fix64::Rad2Deg, a2 * Fix64::Rad2Deg, a3 * Fix64::Rad2Deg) * -Fix64::One;
}

Fix64Quaternion Fix64Quaternion::Inverse(const Fix64Quaternion& rotation) {
    return Multiply(Conjugate(rotation), Fix64::One / LengthSquared(rotation));
}

Fix64 Fix64Quaternion::Angle(const Fix64Quaternion& a, const Fix64Quaternion& b) {
    const Fix64Quaternion f = Multiply(b, Inverse(a));
    const Fix64 r = Twice(Fix64::Acos(f.w)) * Fix64::Rad2Deg;
    return r > Fix64(180) ? Fix64(360) - r : r;
}

void Fix64Quaternion::CreateFromYawPitchRoll(Fix64 yaw, Fix64 pitch, Fix64 roll, Fix64Quaternion& result) {
    const Fix64 sr = Fix64::Sin(roll * Fix64::Half);
    const Fix64 cr = Fix64::Cos(roll * Fix64::Half);
    const Fix64 sp = Fix64::Sin(pitch * Fix64::Half);
    const Fix64 cp = Fix64::Cos(pitch * Fix64::Half);
    const Fix64 sy = Fix64::Sin(yaw * Fix64::Half);
    const Fix64 cy = Fix64::Cos(yaw * Fix64::Half);
    result = {((cy * sp) * cr) + ((sy * cp) * sr), ((sy * cp) * cr) - ((cy * sp) * sr),
              ((cy * cp) * sr) - ((sy * sp) * cr), ((cy * cp) * cr) + ((sy * sp) * sr)};
}

Fix64Quaternion Fix64Quaternion::Euler(Fix64 xAngle, Fix64 yAngle, Fix64 zAngle) {
    Fix64Quaternion result;
    CreateFromYawPitchRoll(yAngle * Fix64::Deg2Rad, xAngle * Fix64::Deg2Rad, zAngle * Fix64::Deg2Rad, result);
    return result;
}

Fix64Quaternion Fix64Quaternion::Euler(Fix64Vector3 angles) {
    return Euler(angles.x, angles.y, angles.z);
}

Fix64Quaternion Fix64Quaternion::AngleAxis(Fix64 angle, Fix64Vector3 axis) {
    Fix64Vector3 v = axis * Fix64::Deg2Rad;
    v.Normalize();
    const Fix64 h = (angle * Fix64::Deg2Rad) * Fix64::Half;
    const Fix64 s = Fix64::Sin(h);
    const Fix64 c = Fix64::Cos(h);
    return {v.x * s, v.y * s, v.z * s, c};
}

Fix64Quaternion Fix64Quaternion::FromToRotation(Fix64Vector3 fromVector, Fix64Vector3 toVector) {
    const Fix64Vector3 c = Fix64Vector3::Cross(fromVector, toVector);
    const Fix64 d = Fix64Vector3::Dot(fromVector, toVector);
    const Fix64 qw = d + Fix64::Sqrt(fromVector.sqrMagnitude() * toVector.sqrMagnitude());
    Fix64Quaternion q(c.x, c.y, c.z, qw);
    q.Normalize();
    return q;
}

Fix64Quaternion Fix64Quaternion::LookRotation(Fix64Vector3 forward) {
    Fix64Matrix frame;
    Fix64Matrix::LookAtWithWorldUp(forward, frame);
    Fix64Quaternion result;
    CreateFromMatrix(frame, result);
    return result;
}

Fix64Quaternion Fix64Quaternion::LookRotation(Fix64Vector3 forward, Fix64Vector3 upwards) {
    return CreateFromMatrix(Fix64Matrix::LookAt(forward, upwards));
}

Fix64Quaternion Fix64Quaternion::CreateFromMatrix(const Fix64Matrix& matrix) {
    Fix64Quaternion result;
    CreateFromMatrix(matrix, result);
    return result;
}

void Fix64Quaternion::CreateFromMatrix(const Fix64Matrix& matrix, Fix64Quaternion& result) {
    const Fix64Matrix& m = matrix;
    const Fix64 half = Fix64::Half;
    const Fix64 tr = m.M11 + m.M22 + m.M33;
    if (tr > Fix64::Zero) {
        const Fix64 n = Fix64::Sqrt(tr + Fix64::One);
        const Fix64 k = half / n;
        result = {(m.M23 - m.M32) * k, (m.M31 - m.M13) * k, (m.M12 - m.M21) * k, n * half};
    } else if (m.M11 >= m.M22 && m.M11 >= m.M33) {
        const Fix64 n = Fix64::Sqrt(Fix64::One + m.M11 - m.M22 - m.M33);
        const Fix64 k = half / n;
        result = {half * n, (m.M12 + m.M21) * k, (m.M13 + m.M31) * k, (m.M23 - m.M32) * k};
    } else if (m.M22 > m.M33) {
        const Fix64 n = Fix64::Sqrt(Fix64::One + m.M22 - m.M11 - m.M33);
        const Fix64 k = half / n;
        result = {(m.M21 + m.M12) * k, half * n, (m.M32 + m.M23) * k, (m.M31 - m.M13) * k};
    } else {
        const Fix64 n = Fix64::Sqrt(Fix64::One + m.M33 - m.M11 - m.M22);
        const Fix64 k = half / n;
        result = {(m.M31 + m.M13) * k, (m.M32 + m.M23) * k, half * n, (m.M12 - m.M21) * k};
    }
}

Fix64Quaternion Fix64Quaternion::Slerp(Fix64Quaternion from, Fix64Quaternion to, Fix64 t) {
    t = Fix64Math::Clamp(t, Fix64::Zero, Fix64::One);
    Fix64 d = Dot(from, to);
    if (d < Fix64::Zero) {
        to = Multiply(to, -Fix64::One);
        d = -d;
    }
    return SphericalBlend(from, to, t, Fix64::Acos(d));
}

Fix64Quaternion Fix64Quaternion::Lerp(const Fix64Quaternion& a, const Fix64Quaternion& b, Fix64 t) {
    return LerpUnclamped(a, b, Fix64Math::Clamp(t, Fix64::Zero, Fix64::One));
}

Fix64Quaternion Fix64Quaternion::LerpUnclamped(const Fix64Quaternion& a, const Fix64Quaternion& b, Fix64 t) {
    Fix64Quaternion r = Multiply(a, Fix64::One - t) + Multiply(b, t);
    r.Normalize();
    return r;
}

Fix64Quaternion Fix64Quaternion::RotateTowards(Fix64Quaternion from, Fix64Quaternion to,
                                               Fix64 maxDegreesDelta) {
    Fix64 d = Dot(from, to);
    if (d < Fix64::Zero) {
        to = Multiply(to, -Fix64::One);
        d = -d;
    }
    const Fix64 h = Fix64::Acos(d);
    const Fix64 theta = Twice(h);
    const Fix64 m = maxDegreesDelta * Fix64::Deg2Rad;
    if (!(m < theta)) {
        return to;
    }
    return SphericalBlend(from, to, m / theta, h);
}

bool Fix64Quaternion::Equals(const std::any& other) const {
    const auto* q = std::any_cast<Fix64Quaternion>(&other);
    return q != nullptr && x == q->x && y == q->y && z == q->z && w == q->w;
}

std::string Fix64Quaternion::ToString() const {
    return "(" + x.ToString() + ", " + y.ToString() + ", " + z.ToString() + ", " + w.ToString() + ")";
}

Fix64Quaternion Fix64Quaternion::ReadXml(platform::XmlReader& reader, std::string_view elemName) {
    reader.ReadStartElement(elemName);
    const Fix64 readX = reader.ReadElementValue("x", Fix64::Parse);
    const Fix64 readY = reader.ReadElementValue("y", Fix64::Parse);
    const Fix64 readZ = reader.ReadElementValue("z", Fix64::Parse);
    const Fix64 readW = reader.ReadElementValue("w", Fix64::Parse);
    reader.ReadEndElement();
    return {readX, readY, readZ, readW};
}

void Fix64Quaternion::WriteXml(platform::XmlWriter& writer, std::string_view elemName,
                               const Fix64Quaternion& quat) {
    writer.WriteStartElement(elemName);
    writer.WriteElementString("x", quat.x.ToString());
    writer.WriteElementString("y", quat.y.ToString());
    writer.WriteElementString("z", quat.z.ToString());
    writer.WriteElementString("w", quat.w.ToString());
    writer.WriteEndElement();
}
