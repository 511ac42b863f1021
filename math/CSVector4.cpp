#include "math/CSVector4.h"

#include "math/CSMath.h"
#include "math/CSMathfInternal.h"
#include "math/CSVectorAlgorithms.h"
#include "platform/NumberText.h"

#include <array>

float CSVector4::operator[](int index) const {
    return const_cast<CSVector4&>(*this)[index];
}

float& CSVector4::operator[](int index) {
    return CSVectorAlgorithms::Component(
        *this, std::array{&CSVector4::x, &CSVector4::y, &CSVector4::z, &CSVector4::w}, index,
        "Invalid Vector4 index!");
}

void CSVector4::Set(float newX, float newY, float newZ, float newW) {
    x = newX;
    y = newY;
    z = newZ;
    w = newW;
}

float CSVector4::magnitude() const {
    return CSMath::Sqrt(sqrMagnitude());
}

CSVector4 CSVector4::Normalize(const CSVector4& value) {
    const float length = value.magnitude();
    return length > kEpsilon ? value / length : zero();
}

CSVector4 CSVector4::Lerp(const CSVector4& a, const CSVector4& b, float t) {
    return LerpUnclamped(a, b, CSMath::Clamp01(t));
}

CSVector4 CSVector4::LerpUnclamped(const CSVector4& a, const CSVector4& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

CSVector4 CSVector4::MoveTowards(const CSVector4& current, const CSVector4& target, float maxDistanceDelta) {
    return CSVectorAlgorithms::MoveTowards(current, target, maxDistanceDelta);
}

void CSVector4::Scale(const CSVector4& scale) {
    x *= scale.x;
    y *= scale.y;
    z *= scale.z;
    w *= scale.w;
}

CSVector4 CSVector4::Project(const CSVector4& a, const CSVector4& b) {
    return b * Dot(a, b) / Dot(b, b);
}

float CSVector4::Distance(const CSVector4& a, const CSVector4& b) {
    return (a - b).magnitude();
}

CSVector4 CSVector4::Min(const CSVector4& lhs, const CSVector4& rhs) {
    return {CSMath::Min(lhs.x, rhs.x), CSMath::Min(lhs.y, rhs.y), CSMath::Min(lhs.z, rhs.z),
            CSMath::Min(lhs.w, rhs.w)};
}

CSVector4 CSVector4::Max(const CSVector4& lhs, const CSVector4& rhs) {
    return {CSMath::Max(lhs.x, rhs.x), CSMath::Max(lhs.y, rhs.y), CSMath::Max(lhs.z, rhs.z),
            CSMath::Max(lhs.w, rhs.w)};
}

std::string CSVector4::ToString() const {
    return "(" + platform::FormatSingleFixed(x, 3) + ", " + platform::FormatSingleFixed(y, 3) + ", " +
           platform::FormatSingleFixed(z, 3) + ", " + platform::FormatSingleFixed(w, 3) + ")";
}

std::string CSVector4::ToString(std::string_view format) const {
    return "(" + platform::FormatSingle(x, format) + ", " + platform::FormatSingle(y, format) + ", " +
           platform::FormatSingle(z, format) + ", " + platform::FormatSingle(w, format) + ")";
}

bool CSVector4::Equals(const CSVector4& other) const {
    return CSMathfInternal::SameFloat(x, other.x) && CSMathfInternal::SameFloat(y, other.y) &&
           CSMathfInternal::SameFloat(z, other.z) && CSMathfInternal::SameFloat(w, other.w);
}

bool CSVector4::Equals(const std::any& other) const {
    const CSVector4* value = std::any_cast<CSVector4>(&other);
    return value != nullptr && Equals(*value);
}

int CSVector4::GetHashCode() const {
    return CSMathfInternal::Bits(x) ^ CSMathfInternal::ShiftLeft(CSMathfInternal::Bits(y), 2) ^
           (CSMathfInternal::Bits(z) >> 2) ^ (CSMathfInternal::Bits(w) >> 1);
}
