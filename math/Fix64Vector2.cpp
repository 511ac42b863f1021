#include "math/Fix64Vector2.h"

#include "math/Fix64Vector3.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

Fix64Vector3 Fix64Vector2::ToVector3() const {
    return {x, y, Fix64::Zero};
}

Fix64Vector2 Fix64Vector2::Divide(Fix64Vector2 value1, Fix64Vector2 value2) {
    return {value1.x / value2.x, value1.y / value2.y};
}

void Fix64Vector2::Divide(const Fix64Vector2& value1, const Fix64Vector2& value2, Fix64Vector2& result) {
    result = Divide(value1, value2);
}

Fix64Vector2 Fix64Vector2::Divide(Fix64Vector2 value1, Fix64 divider) {
    const Fix64 factor = Fix64::One / divider;
    return {value1.x * factor, value1.y * factor};
}

void Fix64Vector2::Divide(const Fix64Vector2& value1, Fix64 divider, Fix64Vector2& result) {
    result = Divide(value1, divider);
}

Fix64Vector2 Fix64Vector2::SmoothStep(Fix64Vector2 value1, Fix64Vector2 value2, Fix64 amount) {
    return {Fix64Math::SmoothStep(value1.x, value2.x, amount),
            Fix64Math::SmoothStep(value1.y, value2.y, amount)};
}

void Fix64Vector2::SmoothStep(const Fix64Vector2& value1, const Fix64Vector2& value2, Fix64 amount,
                              Fix64Vector2& result) {
    result = SmoothStep(value1, value2, amount);
}

Fix64Vector2 Fix64Vector2::Hermite(Fix64Vector2 value1, Fix64Vector2 tangent1, Fix64Vector2 value2,
                                   Fix64Vector2 tangent2, Fix64 amount) {
    return {Fix64Math::Hermite(value1.x, tangent1.x, value2.x, tangent2.x, amount),
            Fix64Math::Hermite(value1.y, tangent1.y, value2.y, tangent2.y, amount)};
}

void Fix64Vector2::Hermite(const Fix64Vector2& value1, const Fix64Vector2& tangent1,
                           const Fix64Vector2& value2, const Fix64Vector2& tangent2, Fix64 amount,
                           Fix64Vector2& result) {
    result = Hermite(value1, tangent1, value2, tangent2, amount);
}

Fix64Vector2 Fix64Vector2::CatmullRom(Fix64Vector2 value1, Fix64Vector2 value2, Fix64Vector2 value3,
                                      Fix64Vector2 value4, Fix64 amount) {
    return {Fix64Math::CatmullRom(value1.x, value2.x, value3.x, value4.x, amount),
            Fix64Math::CatmullRom(value1.y, value2.y, value3.y, value4.y, amount)};
}

void Fix64Vector2::CatmullRom(const Fix64Vector2& value1, const Fix64Vector2& value2,
                              const Fix64Vector2& value3, const Fix64Vector2& value4, Fix64 amount,
                              Fix64Vector2& result) {
    result = CatmullRom(value1, value2, value3, value4, amount);
}

Fix64 Fix64Vector2::Angle(Fix64Vector2 a, Fix64Vector2 b) {
    const Fix64 c = Dot(a.normalized(), b.normalized());
    return Fix64::Acos(c) * Fix64::Rad2Deg;
}

void Fix64Vector2::Normalize(const Fix64Vector2& value, Fix64Vector2& result) {
    result = NormalizeByLength(value, Fix64::Sqrt(value.x * value.x + value.y * value.y));
}

Fix64Vector2 Fix64Vector2::NormalizeByLength(Fix64Vector2 value, Fix64 length) {
    const Fix64 factor = Fix64::OneOver(length);
    return {value.x * factor, value.y * factor};
}

Fix64Vector2 Fix64Vector2::Normalize(Fix64Vector2 value) {
    Fix64Vector2 result;
    Normalize(value, result);
    return result;
}

Fix64Vector2 Fix64Vector2::ClampMagnitude(Fix64Vector2 vector, Fix64 maxLength) {
    return Normalize(vector) * maxLength;
}

bool Fix64Vector2::Equals(const std::any& obj) const {
    const auto* other = std::any_cast<Fix64Vector2>(&obj);
    return other != nullptr && *this == *other;
}

std::string Fix64Vector2::ToString() const {
    return "(" + x.ToString() + ", " + y.ToString() + ")";
}

Fix64Vector2 Fix64Vector2::ReadXml(platform::XmlReader& reader, std::string_view elemName) {
    reader.ReadStartElement(elemName);
    const Fix64 readX = reader.ReadElementValue("x", Fix64::Parse);
    const Fix64 readY = reader.ReadElementValue("y", Fix64::Parse);
    reader.ReadEndElement();
    return {readX, readY};
}

void Fix64Vector2::WriteXml(platform::XmlWriter& writer, std::string_view elemName,
                            const Fix64Vector2& vec2) {
    writer.WriteStartElement(elemName);
    writer.WriteElementString("x", vec2.x.ToString());
    writer.WriteElementString("y", vec2.y.ToString());
    writer.WriteEndElement();
}
