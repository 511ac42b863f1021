#include "math/CSMath.h"

#include "math/CSMathfInternal.h"
#include "math/CSVector2.h"
#include "platform/SubtractiveRandom.h"

#include <array>
#include <cmath>
#include <cstdint>

const float CSMath::Epsilon = CSMathfInternal::DetectFlushToZero() ? CSMathfInternal::FloatMinNormal
                                                                   : CSMathfInternal::FloatMinDenormal;

namespace {

// The first value that no later one beats (0 for none); `beats(v, m)` is true when v replaces m.
template <typename T, typename Beats>
T Extreme(std::span<const T> values, Beats beats) {
    if (values.empty()) {
        return T{};
    }
    T m = values[0];
    for (const T v : values.subspan(1)) {
        if (beats(v, m)) {
            m = v;
        }
    }
    return m;
}

float FromDouble(double value) {
    return static_cast<float>(value);
}

double Wide(float value) {
    return static_cast<double>(value);
}

// Nearest integer of a double, ties to the even one, whatever the rounding mode in force.
double RoundHalfEven(double value) {
    double rounded = std::floor(value + 0.5);
    if (rounded - value == 0.5 && std::fmod(rounded, 2.0) != 0.0) {
        rounded -= 1.0;
    }
    return std::copysign(rounded, value); // -0.5 gives -0
}

} // namespace

float CSMath::Sin(float f) {
    return FromDouble(std::sin(Wide(f)));
}

float CSMath::Cos(float f) {
    return FromDouble(std::cos(Wide(f)));
}

float CSMath::Tan(float f) {
    return FromDouble(std::tan(Wide(f)));
}

float CSMath::Asin(float f) {
    return FromDouble(std::asin(Wide(f)));
}

float CSMath::Acos(float f) {
    return FromDouble(std::acos(Wide(f)));
}

float CSMath::Atan(float f) {
    return FromDouble(std::atan(Wide(f)));
}

float CSMath::Atan2(float y, float x) {
    return FromDouble(std::atan2(Wide(y), Wide(x)));
}

float CSMath::Pow(float f, float p) {
    return FromDouble(std::pow(Wide(f), Wide(p)));
}

float CSMath::Exp(float power) {
    return FromDouble(std::exp(Wide(power)));
}

float CSMath::Log(float f) {
    return FromDouble(std::log(Wide(f)));
}

float CSMath::Log(float f, float p) {
    return FromDouble(std::log(Wide(f)) / std::log(Wide(p)));
}

float CSMath::Log10(float f) {
    return FromDouble(std::log10(Wide(f)));
}

float CSMath::Sqrt(float f) {
    return std::sqrt(f);
}

float CSMath::Ceil(float f) {
    return std::ceil(f);
}

float CSMath::Floor(float f) {
    return std::floor(f);
}

float CSMath::Abs(float f) {
    return std::fabs(f);
}

int CSMath::Abs(int value) {
    // The smallest int has no positive counterpart; it stays as it is (two's complement negation).
    return value < 0 ? static_cast<int>(0u - static_cast<unsigned>(value)) : value;
}

float CSMath::Min(std::span<const float> values) {
    return Extreme(values, [](float v, float m) { return v < m; });
}

float CSMath::Max(std::span<const float> values) {
    return Extreme(values, [](float v, float m) { return v > m; });
}

int CSMath::Min(std::span<const int> values) {
    return Extreme(values, [](int v, int m) { return v < m; });
}

int CSMath::Max(std::span<const int> values) {
    return Extreme(values, [](int v, int m) { return v > m; });
}

float CSMath::Round(float f) {
    return FromDouble(RoundHalfEven(Wide(f)));
}

int CSMath::RoundToInt(float f) {
    return CSMathfInternal::TruncateToInt(RoundHalfEven(Wide(f)));
}

int CSMath::CeilToInt(float f) {
    return CSMathfInternal::TruncateToInt(std::ceil(Wide(f)));
}

int CSMath::CeilToInt(double f) {
    return CSMathfInternal::TruncateToInt(std::ceil(f));
}

int CSMath::FloorToInt(float f) {
    return CSMathfInternal::TruncateToInt(std::floor(Wide(f)));
}

float CSMath::Clamp(float value, float min, float max) {
    if (value < min) {
        return min;
    }
    if (value > max) {
        return max;
    }
    return value;
}

int CSMath::Clamp(int value, int min, int max) {
    if (value < min) {
        return min;
    }
    if (value > max) {
        return max;
    }
    return value;
}

float CSMath::Clamp01(float value) {
    if (value < 0.0f) {
        return 0.0f;
    }
    if (value > 1.0f) {
        return 1.0f;
    }
    return value;
}

float CSMath::LerpAngle(float a, float b, float t) {
    return a + Clamp01(t) * DeltaAngle(a, b);
}

float CSMath::MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) {
        return target;
    }
    return current + Sign(target - current) * maxDelta;
}

float CSMath::MoveTowardsAngle(float current, float target, float maxDelta) {
    return MoveTowards(current, current + DeltaAngle(current, target), maxDelta);
}

float CSMath::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    const float s = 3.0f * t * t - 2.0f * t * t * t;
    return to * s + from * (1.0f - s);
}

float CSMath::InverseLerp(float a, float b, float value) {
    if (a == b) {
        return 0.0f;
    }
    return Clamp01((value - a) / (b - a));
}

float CSMath::Gamma(float value, float absmax, float gamma) {
    const bool negative = value < 0.0f;
    const float absolute = Abs(value);
    if (absolute > absmax) {
        return value;
    }
    const float result = Pow(absolute / absmax, gamma) * absmax;
    return negative ? -result : result;
}

bool CSMath::Approximately(float a, float b) {
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
}

float CSMath::Repeat(float t, float length) {
    return t - Floor(t / length) * length;
}

float CSMath::PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - Abs(t - length);
}

float CSMath::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    if (delta > 180.0f) {
        delta -= 360.0f;
    }
    return delta;
}

float CSMath::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                         float deltaTime) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
}

float CSMath::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                         float maxSpeed, float deltaTime) {
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.0f / (x + 1.0f + x * (x * 0.48f) + x * (x * (x * 0.235f)));
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

float CSMath::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                              float deltaTime) {
    return SmoothDampAngle(current, target, currentVelocity, smoothTime, Infinity, deltaTime);
}

float CSMath::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime,
                              float maxSpeed, float deltaTime) {
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

namespace {

// Where the line through p1, p2 meets the line through p3, p4: p1 + u (p2 - p1) = p3 + v (p4 - p3).
// False for parallel lines.
struct LineCrossing {
    float bx = 0;
    float by = 0;
    float u = 0;
    float v = 0;
};

bool CrossLines(const CSVector2& p1, const CSVector2& p2, const CSVector2& p3, const CSVector2& p4,
                LineCrossing& c) {
    c.bx = p2.x - p1.x;
    c.by = p2.y - p1.y;
    const float dx = p4.x - p3.x;
    const float dy = p4.y - p3.y;
    const float d = c.bx * dy - c.by * dx;
    if (d == 0.0f) {
        return false;
    }
    const float cx = p3.x - p1.x;
    const float cy = p3.y - p1.y;
    c.u = (cx * dy - cy * dx) / d;
    c.v = (cx * c.by - cy * c.bx) / d;
    return true;
}

} // namespace

bool CSMath::LineIntersection(const CSVector2& p1, const CSVector2& p2, const CSVector2& p3,
                              const CSVector2& p4, CSVector2& result) {
    LineCrossing c;
    if (!CrossLines(p1, p2, p3, p4, c)) {
        return false;
    }
    result = CSVector2(p1.x + c.u * c.bx, p1.y + c.u * c.by);
    return true;
}

bool CSMath::LineSegmentIntersection(const CSVector2& p1, const CSVector2& p2, const CSVector2& p3,
                                     const CSVector2& p4, CSVector2& result) {
    LineCrossing c;
    if (!CrossLines(p1, p2, p3, p4, c) || c.u < 0.0f || c.u > 1.0f || c.v < 0.0f || c.v > 1.0f) {
        return false;
    }
    result = CSVector2(p1.x + c.u * c.bx, p1.y + c.u * c.by);
    return true;
}

std::int64_t CSMath::RandomToLong(platform::SubtractiveRandom& r) {
    std::array<std::uint8_t, 8> bytes{};
    r.NextBytes(bytes);
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        value |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    }
    return static_cast<std::int64_t>(value & 0x7FFFFFFFFFFFFFFFULL);
}
