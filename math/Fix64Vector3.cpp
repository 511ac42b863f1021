#include "math/Fix64Vector3.h"

#include "math/Fix64Matrix.h"
#include "math/Fix64Vector2.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

Fix64Vector2 Fix64Vector3::ToVector2() const {
    return {x, y};
}

Fix64Vector3 Fix64Vector3::Divide(Fix64Vector3 value1, Fix64 scaleFactor) {
    return {value1.x / scaleFactor, value1.y / scaleFactor, value1.z / scaleFactor};
}

void Fix64Vector3::Divide(const Fix64Vector3& value1, Fix64 scaleFactor, Fix64Vector3& result) {
    result = Divide(value1, scaleFactor);
}

Fix64Vector3 Fix64Vector3::Divide(Fix64Vector3 value1, Fix64Vector3 value2) {
    return {value1.x / value2.x, value1.y / value2.y, value1.z / value2.z};
}

void Fix64Vector3::Divide(const Fix64Vector3& value1, const Fix64Vector3& value2, Fix64Vector3& result) {
    result = Divide(value1, value2);
}

Fix64 Fix64Vector3::Angle(Fix64Vector3 a, Fix64Vector3 b) {
    return Fix64::Acos(Dot(a.normalized(), b.normalized())) * Fix64::Rad2Deg;
}

Fix64Vector3 Fix64Vector3::Transform(Fix64Vector3 position, const Fix64Matrix& matrix) {
    const Fix64Vector3& p = position;
    return {p.x * matrix.M11 + p.y * matrix.M21 + p.z * matrix.M31,
            p.x * matrix.M12 + p.y * matrix.M22 + p.z * matrix.M32,
            p.x * matrix.M13 + p.y * matrix.M23 + p.z * matrix.M33};
}

void Fix64Vector3::Transform(const Fix64Vector3& position, const Fix64Matrix& matrix, Fix64Vector3& result) {
    result = Transform(position, matrix);
}

void Fix64Vector3::TransposedTransform(const Fix64Vector3& position, const Fix64Matrix& matrix,
                                       Fix64Vector3& result) {
    const Fix64Vector3 p = position;
    result = {p.x * matrix.M11 + p.y * matrix.M12 + p.z * matrix.M13,
              p.x * matrix.M21 + p.y * matrix.M22 + p.z * matrix.M23,
              p.x * matrix.M31 + p.y * matrix.M32 + p.z * matrix.M33};
}

void Fix64Vector3::Normalize(const Fix64Vector3& value, Fix64Vector3& result) {
    const Fix64 s = value.x * value.x + value.y * value.y + value.z * value.z;
    const Fix64 factor = Fix64::OneOver(Fix64::Sqrt(s));
    result = {value.x * factor, value.y * factor, value.z * factor};
}

Fix64Vector3 Fix64Vector3::Normalize(Fix64Vector3 value) {
    Fix64Vector3 result;
    Normalize(value, result);
    return result;
}

Fix64Vector3 Fix64Vector3::ClampMagnitude(Fix64Vector3 vector, Fix64 maxLength) {
    return Normalize(vector) * maxLength;
}

bool Fix64Vector3::Equals(const std::any& obj) const {
    const auto* other = std::any_cast<Fix64Vector3>(&obj);
    return other != nullptr && *this == *other;
}

std::string Fix64Vector3::ToString() const {
    return "(" + x.ToString() + ", " + y.ToString() + ", " + z.ToString() + ")";
}

Fix64Vector3 Fix64Vector3::ReadXml(platform::XmlReader& reader, std::string_view elemName) {
    reader.ReadStartElement(elemName);
    const Fix64 readX = reader.ReadElementValue("x", Fix64::Parse);
    const Fix64 readY = reader.ReadElementValue("y", Fix64::Parse);
    const Fix64 readZ = reader.ReadElementValue("z", Fix64::Parse);
    reader.ReadEndElement();
    return {readX, readY, readZ};
}

void Fix64Vector3::WriteXml(platform::XmlWriter& writer, std::string_view elemName,
                            const Fix64Vector3& vec3) {
    writer.WriteStartElement(elemName);
    writer.WriteElementString("x", vec3.x.ToString());
    writer.WriteElementString("y", vec3.y.ToString());
    writer.WriteElementString("z", vec3.z.ToString());
    writer.WriteEndElement();
}
