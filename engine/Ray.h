#pragma once

// Ray: a half-line from an origin along a unit direction.

#include "engine/Vector3.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction = Vector3::Forward(); // unit length

    constexpr Ray() = default;
    // `direction` is normalised here.
    Ray(Vector3 from, Vector3 along)
        : origin(from)
        , direction(along.Normalized()) {}

    constexpr Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
