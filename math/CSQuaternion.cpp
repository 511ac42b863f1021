#include "math/CSQuaternion.h"

#include "math/CSMath.h"
#include "math/CSMathfInternal.h"
#include "math/CSVectorAlgorithms.h"
#include "platform/NumberText.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

#include <array>
#include <cmath>

namespace {

// A double-precision library call on a float argument, rounded back to float.
float Sin(float v) {
    return static_cast<float>(std::sin(static_cast<double>(v)));
}
float Cos(float v) {
    return static_cast<float>(std::cos(static_cast<double>(v)));
}
float Acos(float v) {
    return static_cast<float>(std::acos(static_cast<double>(v)));
}
float Atan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

constexpr float kDegToRad = 0.0174532924f; // float bits 0x3C8EFA35
constexpr float kRadToDeg = 57.29578f;     // float bits 0x42652EE1
constexpr float kAxisEpsilon = 1e-5f;      // float bits 0x3727C5AC

CSVector3 UnitOrZero(const CSVector3& v) {
    const float length = CSVector3::Magnitude(v);
    return length > kAxisEpsilon ? v / length : CSVector3::zero();
}

} // namespace

float CSQuaternion::operator[](int index) const {
    return const_cast<CSQuaternion&>(*this)[index];
}

float& CSQuaternion::operator[](int index) {
    return CSVectorAlgorithms::Component(
        *this, std::array{&CSQuaternion::x, &CSQuaternion::y, &CSQuaternion::z, &CSQuaternion::w}, index,
        "Invalid Quaternion index!");
}

void CSQuaternion::Set(float newX, float newY, float newZ, float newW) {
    x = newX;
    y = newY;
    z = newZ;
    w = newW;
}

float CSQuaternion::Norm() const {
    return ((w * w + x * x) + y * y) + z * z;
}

float CSQuaternion::Normalise() {
    const float length = Norm();
    const float factor = 1.0f / std::sqrt(length);
    x *= factor;
    y *= factor;
    z *= factor;
    w *= factor;
    return length;
}

void CSQuaternion::ToAngleAxis(float& angle, CSVector3& axis) const {
    Internal_ToAxisAngleRad(*this, axis, angle);
    angle *= kRadToDeg;
}

void CSQuaternion::SetFromToRotation(const CSVector3& fromDirection, const CSVector3& toDirection) {
    *this = FromToRotation(fromDirection, toDirection);
}

void CSQuaternion::SetLookRotation(const CSVector3& view) {
    *this = LookRotation(view);
}

CSQuaternion CSQuaternion::FromRotationMatrix(const Matrix3& R) {
    CSQuaternion q;
    const float trace = (R[0][0] + R[1][1]) + R[2][2];
    if (trace > 0.0f) {
        const float root = std::sqrt(trace + 1.0f);
        q.w = 0.5f * root;
        const float k = 0.5f / root;
        q.x = k * (R[1][2] - R[2][1]);
        q.y = k * (R[2][0] - R[0][2]);
        q.z = k * (R[0][1] - R[1][0]);
        return q;
    }
    // Branch on the largest diagonal element.
    constexpr std::array<std::size_t, 3> next = {1, 2, 0};
    std::size_t i = 0;
    if (R[1][1] > R[0][0]) {
        i = 1;
    }
    if (R[2][2] > R[i][i]) {
        i = 2;
    }
    const std::size_t j = next[i];
    const std::size_t k = next[j];
    const float root = std::sqrt(((R[i][i] - R[j][j]) - R[k][k]) + 1.0f);
    std::array<float, 3> vectorPart = {0.0f, 0.0f, 0.0f};
    vectorPart[i] = 0.5f * root;
    const float f = 0.5f / root;
    vectorPart[j] = f * (R[j][i] + R[i][j]);
    vectorPart[k] = f * (R[k][i] + R[i][k]);
    q.w = f * (R[j][k] - R[k][j]);
    q.x = vectorPart[0];
    q.y = vectorPart[1];
    q.z = vectorPart[2];
    return q;
}

CSQuaternion CSQuaternion::FromAxes(const CSVector3& xaxis, const CSVector3& yaxis, const CSVector3& zaxis) {
    const Matrix3 rows = {
        {{xaxis.x, xaxis.y, xaxis.z}, {yaxis.x, yaxis.y, yaxis.z}, {zaxis.x, zaxis.y, zaxis.z}}};
    return FromRotationMatrix(rows);
}

float CSQuaternion::Dot(const CSQuaternion& a, const CSQuaternion& b) {
    return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w;
}

float CSQuaternion::Angle(const CSQuaternion& a, const CSQuaternion& b) {
    float d = std::fabs(Dot(a, b));
    if (d >= 1.0f) {
        d = 1.0f;
    }
    return Acos(d) * 2.0f * kRadToDeg;
}

CSQuaternion CSQuaternion::AngleAxis(float angle, const CSVector3& axis) {
    CSQuaternion value;
    INTERNAL_CALL_AngleAxis(angle, axis, value);
    return value;
}

CSQuaternion CSQuaternion::FromToRotation(const CSVector3& fromDirection, const CSVector3& toDirection) {
    CSQuaternion value;
    INTERNAL_CALL_FromToRotation(fromDirection, toDirection, value);
    return value;
}

CSQuaternion CSQuaternion::LookRotation(const CSVector3& forward) {
    CSVector3 forwardCopy = forward;
    CSVector3 upwards = CSVector3::up();
    CSQuaternion value;
    INTERNAL_CALL_LookRotation(forwardCopy, upwards, value);
    return value;
}

CSQuaternion CSQuaternion::Slerp(const CSQuaternion& a, const CSQuaternion& b, float t) {
    CSQuaternion value;
    INTERNAL_CALL_Slerp(a, b, t, value);
    return value;
}

CSQuaternion CSQuaternion::Inverse(const CSQuaternion& rotation) {
    CSQuaternion value;
    INTERNAL_CALL_Inverse(rotation, value);
    return value;
}

void CSQuaternion::INTERNAL_CALL_AngleAxis(float angle, const CSVector3& axis, CSQuaternion& value) {
    const float half = (angle * 0.5f) * kDegToRad;
    const float s = Sin(half);
    const float c = Cos(half);
    value = CSQuaternion(s * axis.x, s * axis.y, s * axis.z, c);
}

void CSQuaternion::INTERNAL_CALL_FromToRotation(const CSVector3& fromDirection, const CSVector3& toDirection,
                                                CSQuaternion& value) {
    const CSVector3 cross = CSVector3::Cross(fromDirection, toDirection);
    const float angle = CSVector3::Angle(fromDirection, toDirection);
    INTERNAL_CALL_AngleAxis(angle, UnitOrZero(cross), value);
}

void CSQuaternion::INTERNAL_CALL_LookRotation(CSVector3& forward, CSVector3& upwards, CSQuaternion& value) {
    forward.Normalize();
    upwards.Normalize();
    const CSVector3 right = UnitOrZero(CSVector3::Cross(upwards, forward));
    const CSVector3 up = UnitOrZero(CSVector3::Cross(forward, right));
    value = FromAxes(right, up, forward);
}

void CSQuaternion::INTERNAL_CALL_Slerp(const CSQuaternion& a, const CSQuaternion& from, float t,
                                       CSQuaternion& value) {
    CSQuaternion b = from;
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = -b;
        d = -d;
    }
    if (!(std::fabs(d) < 1.0f - CSMath::Epsilon)) {
        // Parallel (or NaN): blend linearly and normalise.
        value = CSQuaternion(b.x * t + (1.0f - t) * a.x, b.y * t + (1.0f - t) * a.y,
                             b.z * t + (1.0f - t) * a.z, b.w * t + (1.0f - t) * a.w);
        value.Normalise();
        return;
    }
    const float s = std::sqrt(1.0f - d * d);
    const float theta = Atan2(s, d);
    const float ka = (1.0f / s) * Sin((1.0f - t) * theta);
    const float kb = (1.0f / s) * Sin(theta * t);
    value = CSQuaternion(b.x * kb + ka * a.x, b.y * kb + ka * a.y, b.z * kb + ka * a.z, b.w * kb + ka * a.w);
}

void CSQuaternion::INTERNAL_CALL_Inverse(const CSQuaternion& rotation, CSQuaternion& value) {
    const float n = ((rotation.w * rotation.w + rotation.x * rotation.x) + rotation.y * rotation.y) +
                    rotation.z * rotation.z;
    const float k = 1.0f / n;
    if (n > 0.0f) {
        value = CSQuaternion(-(rotation.x * k), -(rotation.y * k), -(rotation.z * k), rotation.w * k);
    } else {
        value = CSQuaternion(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

void CSQuaternion::Internal_ToAxisAngleRad(const CSQuaternion& q, CSVector3& axis, float& angle) {
    INTERNAL_CALL_Internal_ToAxisAngleRad(q, axis, angle);
}

void CSQuaternion::INTERNAL_CALL_Internal_ToAxisAngleRad(const CSQuaternion& q, CSVector3& axis,
                                                         float& angle) {
    const float squared = (q.x * q.x + q.y * q.y) + q.z * q.z;
    if (squared > 0.0f) {
        angle = Acos(q.w) * 2.0f;
        const float factor = 1.0f / std::sqrt(squared);
        axis = CSVector3(q.x * factor, q.y * factor, q.z * factor);
    } else {
        angle = 0.0f;
        axis = CSVector3(1.0f, 0.0f, 0.0f);
    }
}

CSQuaternion operator*(const CSQuaternion& lhs, const CSQuaternion& rhs) {
    return {((lhs.w * rhs.x + lhs.x * rhs.w) + lhs.y * rhs.z) - lhs.z * rhs.y,
            ((lhs.w * rhs.y + lhs.y * rhs.w) + lhs.z * rhs.x) - lhs.x * rhs.z,
            ((lhs.w * rhs.z + lhs.z * rhs.w) + lhs.x * rhs.y) - lhs.y * rhs.x,
            ((lhs.w * rhs.w - lhs.x * rhs.x) - lhs.y * rhs.y) - lhs.z * rhs.z};
}

CSVector3 operator*(const CSQuaternion& rotation, const CSVector3& point) {
    const float a = rotation.x + rotation.x;
    const float b = rotation.y + rotation.y;
    const float c = rotation.z + rotation.z;
    const float x = rotation.x;
    const float y = rotation.y;
    const float z = rotation.z;
    const float w = rotation.w;
    return {((1.0f - (y * b + z * c)) * point.x + (x * b - w * c) * point.y) + (x * c + w * b) * point.z,
            ((x * b + w * c) * point.x + (1.0f - (x * a + z * c)) * point.y) + (y * c - w * a) * point.z,
            ((x * c - w * b) * point.x + (y * c + w * a) * point.y) + (1.0f - (x * a + y * b)) * point.z};
}

std::string CSQuaternion::ToString() const {
    return "(" + platform::FormatSingleFixed(x, 3) + ", " + platform::FormatSingleFixed(y, 3) + ", " +
           platform::FormatSingleFixed(z, 3) + ", " + platform::FormatSingleFixed(w, 3) + ")";
}

std::string CSQuaternion::ToString(std::string_view format) const {
    return "(" + platform::FormatSingle(x, format) + ", " + platform::FormatSingle(y, format) + ", " +
           platform::FormatSingle(z, format) + ", " + platform::FormatSingle(w, format) + ")";
}

bool CSQuaternion::Equals(const CSQuaternion& other) const {
    return CSMathfInternal::SameFloat(x, other.x) && CSMathfInternal::SameFloat(y, other.y) &&
           CSMathfInternal::SameFloat(z, other.z) && CSMathfInternal::SameFloat(w, other.w);
}

bool CSQuaternion::Equals(const std::any& other) const {
    const CSQuaternion* value = std::any_cast<CSQuaternion>(&other);
    return value != nullptr && Equals(*value);
}

int CSQuaternion::GetHashCode() const {
    return CSMathfInternal::Bits(x) ^ CSMathfInternal::ShiftLeft(CSMathfInternal::Bits(y), 2) ^
           (CSMathfInternal::Bits(z) >> 2) ^ (CSMathfInternal::Bits(w) >> 1);
}

void CSQuaternion::WriteXml(platform::XmlWriter& writer, std::string_view elemName,
                            const CSQuaternion& quat) {
    writer.WriteStartElement(elemName);
    writer.WriteElementString("x", platform::FormatSingleGeneral(quat.x));
    writer.WriteElementString("y", platform::FormatSingleGeneral(quat.y));
    writer.WriteElementString("z", platform::FormatSingleGeneral(quat.z));
    writer.WriteElementString("w", platform::FormatSingleGeneral(quat.w));
    writer.WriteEndElement();
}

CSQuaternion CSQuaternion::ReadXml(platform::XmlReader& reader, std::string_view elemName) {
    reader.ReadStartElement(elemName);
    CSQuaternion value;
    value.x = reader.ReadElementValue("x", platform::ParseSingle);
    value.y = reader.ReadElementValue("y", platform::ParseSingle);
    value.z = reader.ReadElementValue("z", platform::ParseSingle);
    value.w = reader.ReadElementValue("w", platform::ParseSingle);
    reader.ReadEndElement();
    return value;
}
