#include "math/CSVector3.h"

#include "math/CSMath.h"
#include "math/CSMathfInternal.h"
#include "math/CSVectorAlgorithms.h"
#include "platform/NumberText.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

#include <array>
#include <cmath>

float CSVector3::operator[](int index) const {
    return const_cast<CSVector3&>(*this)[index];
}

float& CSVector3::operator[](int index) {
    return CSVectorAlgorithms::Component(*this, std::array{&CSVector3::x, &CSVector3::y, &CSVector3::z},
                                         index, "Invalid Vector3 index!");
}

void CSVector3::Set(float newX, float newY, float newZ) {
    x = newX;
    y = newY;
    z = newZ;
}

float CSVector3::magnitude() const {
    return CSMath::Sqrt(sqrMagnitude());
}

CSVector3 CSVector3::Normalize(const CSVector3& value) {
    const float length = value.magnitude();
    return length > kEpsilon ? value / length : zero();
}

CSVector3 CSVector3::Lerp(const CSVector3& a, const CSVector3& b, float t) {
    t = CSMath::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

CSVector3 CSVector3::LerpUnclamped(const CSVector3& a, const CSVector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

CSVector3 CSVector3::MoveTowards(const CSVector3& current, const CSVector3& target, float maxDistanceDelta) {
    return CSVectorAlgorithms::MoveTowards(current, target, maxDistanceDelta);
}

void CSVector3::Scale(const CSVector3& scale) {
    x *= scale.x;
    y *= scale.y;
    z *= scale.z;
}

CSVector3 CSVector3::Cross(const CSVector3& lhs, const CSVector3& rhs) {
    return {lhs.y * rhs.z - lhs.z * rhs.y, lhs.z * rhs.x - lhs.x * rhs.z, lhs.x * rhs.y - lhs.y * rhs.x};
}

float CSVector3::Distance(const CSVector3& a, const CSVector3& b) {
    return (a - b).magnitude();
}

CSVector3 CSVector3::Min(const CSVector3& lhs, const CSVector3& rhs) {
    return {CSMath::Min(lhs.x, rhs.x), CSMath::Min(lhs.y, rhs.y), CSMath::Min(lhs.z, rhs.z)};
}

CSVector3 CSVector3::Max(const CSVector3& lhs, const CSVector3& rhs) {
    return {CSMath::Max(lhs.x, rhs.x), CSMath::Max(lhs.y, rhs.y), CSMath::Max(lhs.z, rhs.z)};
}

CSVector3 CSVector3::Reflect(const CSVector3& inDirection, const CSVector3& inNormal) {
    return inDirection + inNormal * (-2.0f * Dot(inDirection, inNormal));
}

CSVector3 CSVector3::Project(const CSVector3& vector, const CSVector3& onNormal) {
    const float squared = onNormal.sqrMagnitude();
    if (CSMath::Epsilon > squared) {
        return zero();
    }
    const float dot = Dot(vector, onNormal);
    return {onNormal.x * dot / squared, onNormal.y * dot / squared, onNormal.z * dot / squared};
}

CSVector3 CSVector3::ProjectOnPlane(const CSVector3& vector, const CSVector3& planeNormal) {
    return vector - Project(vector, planeNormal);
}

float CSVector3::Angle(const CSVector3& from, const CSVector3& to) {
    return CSVectorAlgorithms::Angle(from, to);
}

CSVector3 CSVector3::ClampMagnitude(const CSVector3& vector, float maxLength) {
    return CSVectorAlgorithms::ClampMagnitude(vector, maxLength);
}

CSVector3 CSVector3::SmoothDamp(const CSVector3& current, const CSVector3& target, CSVector3& currentVelocity,
                                float smoothTime, float deltaTime) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, CSMath::Infinity, deltaTime);
}

CSVector3 CSVector3::SmoothDamp(const CSVector3& current, const CSVector3& target, CSVector3& currentVelocity,
                                float smoothTime, float maxSpeed, float deltaTime) {
    return CSVectorAlgorithms::SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

CSVector3 operator/(const CSVector3& a, const CSVector3& b) {
    return {b.x != 0.0f ? a.x / b.x : a.x, b.y != 0.0f ? a.y / b.y : a.y, b.z != 0.0f ? a.z / b.z : a.z};
}

std::string CSVector3::ToString() const {
    return "(" + platform::FormatSingleFixed(x, 3) + ", " + platform::FormatSingleFixed(y, 3) + ", " +
           platform::FormatSingleFixed(z, 3) + ")";
}

std::string CSVector3::ToString(std::string_view format) const {
    return "(" + platform::FormatSingle(x, format) + ", " + platform::FormatSingle(y, format) + ", " +
           platform::FormatSingle(z, format) + ")";
}

bool CSVector3::Equals(const CSVector3& other) const {
    return CSMathfInternal::SameFloat(x, other.x) && CSMathfInternal::SameFloat(y, other.y) &&
           CSMathfInternal::SameFloat(z, other.z);
}

bool CSVector3::Equals(const std::any& other) const {
    const CSVector3* value = std::any_cast<CSVector3>(&other);
    return value != nullptr && Equals(*value);
}

int CSVector3::GetHashCode() const {
    return CSMathfInternal::Bits(x) ^ CSMathfInternal::ShiftLeft(CSMathfInternal::Bits(y), 2) ^
           (CSMathfInternal::Bits(z) >> 2);
}

void CSVector3::WriteXml(platform::XmlWriter& writer, std::string_view elemName, const CSVector3& value) {
    writer.WriteStartElement(elemName);
    writer.WriteElementString("x", platform::FormatSingleGeneral(value.x));
    writer.WriteElementString("y", platform::FormatSingleGeneral(value.y));
    writer.WriteElementString("z", platform::FormatSingleGeneral(value.z));
    writer.WriteEndElement();
}

CSVector3 CSVector3::ReadXml(platform::XmlReader& reader, std::string_view elemName) {
    reader.ReadStartElement(elemName);
    CSVector3 value;
    value.x = reader.ReadElementValue("x", platform::ParseSingle);
    value.y = reader.ReadElementValue("y", platform::ParseSingle);
    value.z = reader.ReadElementValue("z", platform::ParseSingle);
    reader.ReadEndElement();
    return value;
}
