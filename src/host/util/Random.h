#pragma once

#include <cstdint>
#include <random>

namespace host {

// The one seeded engine of the process; tests seed it for repeatable deals and shuffles.
class Random {
  public:
    static void Seed(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);  // returns min when the range is empty
    static float Value();                                   // [0, 1)
    static std::mt19937_64& Engine();
};

}  // namespace host
