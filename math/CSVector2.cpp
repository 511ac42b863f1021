#include "math/CSVector2.h"

#include "math/CSMath.h"
#include "math/CSMathfInternal.h"
#include "math/CSVectorAlgorithms.h"
#include "platform/NumberText.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

#include <array>
#include <cmath>

float CSVector2::operator[](int index) const {
    return const_cast<CSVector2&>(*this)[index];
}

float& CSVector2::operator[](int index) {
    return CSVectorAlgorithms::Component(*this, std::array{&CSVector2::x, &CSVector2::y}, index,
                                         "Invalid Vector2 index!");
}

void CSVector2::Set(float newX, float newY) {
    x = newX;
    y = newY;
}

float CSVector2::magnitude() const {
    return CSMath::Sqrt(sqrMagnitude());
}

CSVector2 CSVector2::normalized() const {
    CSVector2 copy = *this;
    copy.Normalize();
    return copy;
}

void CSVector2::Normalize() {
    const float length = magnitude();
    *this = length > kEpsilon ? *this / length : zero();
}

CSVector2 CSVector2::Lerp(const CSVector2& a, const CSVector2& b, float t) {
    t = CSMath::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

CSVector2 CSVector2::LerpUnclamped(const CSVector2& a, const CSVector2& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

CSVector2 CSVector2::MoveTowards(const CSVector2& current, const CSVector2& target, float maxDistanceDelta) {
    return CSVectorAlgorithms::MoveTowards(current, target, maxDistanceDelta);
}

void CSVector2::Scale(const CSVector2& scale) {
    x *= scale.x;
    y *= scale.y;
}

float CSVector2::Distance(const CSVector2& a, const CSVector2& b) {
    return (a - b).magnitude();
}

CSVector2 CSVector2::Min(const CSVector2& lhs, const CSVector2& rhs) {
    return {CSMath::Min(lhs.x, rhs.x), CSMath::Min(lhs.y, rhs.y)};
}

CSVector2 CSVector2::Max(const CSVector2& lhs, const CSVector2& rhs) {
    return {CSMath::Max(lhs.x, rhs.x), CSMath::Max(lhs.y, rhs.y)};
}

CSVector2 CSVector2::Reflect(const CSVector2& inDirection, const CSVector2& inNormal) {
    return inDirection + inNormal * (-2.0f * Dot(inDirection, inNormal));
}

float CSVector2::Angle(const CSVector2& from, const CSVector2& to) {
    return CSVectorAlgorithms::Angle(from, to);
}

CSVector2 CSVector2::ClampMagnitude(const CSVector2& vector, float maxLength) {
    return CSVectorAlgorithms::ClampMagnitude(vector, maxLength);
}

CSVector2 CSVector2::SmoothDamp(const CSVector2& current, const CSVector2& target, CSVector2& currentVelocity,
                                float smoothTime, float deltaTime) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, CSMath::Infinity, deltaTime);
}

CSVector2 CSVector2::SmoothDamp(const CSVector2& current, const CSVector2& target, CSVector2& currentVelocity,
                                float smoothTime, float maxSpeed, float deltaTime) {
    return CSVectorAlgorithms::SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

std::string CSVector2::ToString() const {
    return "(" + platform::FormatSingleFixed(x, 3) + ", " + platform::FormatSingleFixed(y, 3) + ")";
}

std::string CSVector2::ToString(std::string_view format) const {
    return "(" + platform::FormatSingle(x, format) + ", " + platform::FormatSingle(y, format) + ")";
}

bool CSVector2::Equals(const CSVector2& other) const {
    return CSMathfInternal::SameFloat(x, other.x) && CSMathfInternal::SameFloat(y, other.y);
}

bool CSVector2::Equals(const std::any& other) const {
    const CSVector2* value = std::any_cast<CSVector2>(&other);
    return value != nullptr && Equals(*value);
}

int CSVector2::GetHashCode() const {
    return CSMathfInternal::Bits(x) ^ CSMathfInternal::ShiftLeft(CSMathfInternal::Bits(y), 2);
}

void CSVector2::WriteXml(platform::XmlWriter& writer, std::string_view elemName, const CSVector2& value) {
    writer.WriteStartElement(elemName);
    writer.WriteElementString("x", platform::FormatSingleGeneral(value.x));
    writer.WriteElementString("y", platform::FormatSingleGeneral(value.y));
    writer.WriteEndElement();
}

CSVector2 CSVector2::ReadXml(platform::XmlReader& reader, std::string_view elemName) {
    reader.ReadStartElement(elemName);
    CSVector2 value;
    value.x = reader.ReadElementValue("x", platform::ParseSingle);
    value.y = reader.ReadElementValue("y", platform::ParseSingle);
    reader.ReadEndElement();
    return value;
}
