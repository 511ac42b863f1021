#pragma once

// CSVectorAlgorithms: the float vectors' algorithms that read the same for every dimension, written
// once over the vector's own operations (V is CSVector2, CSVector3 or CSVector4). Each vector type
// forwards to these, so the operation order, and with it every result bit, is the same for all.

#include "math/CSMath.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <stdexcept>

class CSVectorAlgorithms {
public:
    CSVectorAlgorithms() = delete;

    // The component `index` of a value whose float members are `members`, in order; std::out_of_range
    // with `message` for any other index.
    template <typename V, std::size_t N>
    static float& Component(V& value, const std::array<float V::*, N>& members, int index,
                            const char* message) {
        if (index < 0 || static_cast<std::size_t>(index) >= N) {
            throw std::out_of_range(message);
        }
        return value.*members[static_cast<std::size_t>(index)];
    }

    template <typename V>
    static V MoveTowards(const V& current, const V& target, float maxDistanceDelta) {
        const V toTarget = target - current;
        const float distance = toTarget.magnitude();
        if (distance <= maxDistanceDelta || distance == 0.0f) {
            return target;
        }
        return current + toTarget / distance * maxDistanceDelta;
    }

    // In degrees.
    template <typename V>
    static float Angle(const V& from, const V& to) {
        const float dot = CSMath::Clamp(V::Dot(from.normalized(), to.normalized()), -1.0f, 1.0f);
        return static_cast<float>(std::acos(static_cast<double>(dot))) * CSMath::Rad2Deg;
    }

    template <typename V>
    static V ClampMagnitude(const V& vector, float maxLength) {
        if (vector.sqrMagnitude() > maxLength * maxLength) {
            return vector.normalized() * maxLength;
        }
        return vector;
    }

    // A critically damped spring towards `target` (the game-programming-gems form).
    template <typename V>
    static V SmoothDamp(const V& current, const V& target, V& currentVelocity, float smoothTime,
                        float maxSpeed, float deltaTime) {
        smoothTime = CSMath::Max(0.0001f, smoothTime);
        const float omega = 2.0f / smoothTime;
        const float k = omega * deltaTime;
        const float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
        const V change = ClampMagnitude(current - target, maxSpeed * smoothTime);
        const V goal = current - change;
        const V temp = (currentVelocity + omega * change) * deltaTime;
        currentVelocity = (currentVelocity - omega * temp) * e;
        V result = goal + (change + temp) * e;
        if (V::Dot(target - current, result - target) > 0.0f) {
            result = target;
            currentVelocity = (result - target) / deltaTime;
        }
        return result;
    }
};
