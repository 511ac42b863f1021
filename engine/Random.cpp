/*
 * Draws integers and floats from one Mersenne Twister, so the order of calls affects what each
 * later call returns.
 */
#include "engine/Random.h"

#include <algorithm>

namespace engine {

Random::Random()
    : mGenerator(std::random_device{}()) {}

Random::Random(std::uint32_t seed)
    : mGenerator(seed) {}

void Random::SetSeed(std::uint32_t seed) {
    mGenerator.seed(seed);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    // Both bounds of the distribution are inclusive, so Range(0, 3) yields 0, 1 or 2.
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(mGenerator);
}

float Random::Range(float min, float max) {
    if (max < min) {
        std::swap(min, max);
    }
    return min + (max - min) * Value();
}

float Random::Value() {
    // 24 random bits over 2^24 - 1, so both 0 and 1 can come out.
    constexpr std::uint32_t kSteps = (1u << 24) - 1u;
    // The shift leaves 24 bits, which a float holds exactly.
    return static_cast<float>(mGenerator() >> 8) / static_cast<float>(kSteps);
}

} // namespace engine
