#pragma once

// Random: the engine's random generator for presentation (case throws, aim jerks, picks of a track). It is
// never the simulation's generator, so nothing drawn here can disturb a match. Main thread only.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    // Seeded from the machine's entropy.
    Random();
    explicit Random(std::uint32_t seed);

    void SetSeed(std::uint32_t seed);

    // An integer from `min` to `maxExclusive` - 1; `min` when the range is empty.
    int Range(int min, int maxExclusive);
    // A float from `min` to `max`, both included; the bounds may come in either order.
    float Range(float min, float max);
    // A float from 0 to 1, both included.
    float Value();

private:
    std::mt19937 mGenerator;
};

} // namespace engine
