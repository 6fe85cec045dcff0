#include "host/util/Random.h"

namespace host {

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

void Random::Seed(uint64_t seed) {
    Engine().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Engine());
}

float Random::Value() {
    // The top 24 bits fill a float's mantissa exactly, so 1.0 can never come out (as it can from
    // uniform_real_distribution<float> after rounding).
    return static_cast<float>(Engine()() >> 40) * 0x1.0p-24f;
}

}  // namespace host
