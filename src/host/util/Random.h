#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>

namespace host {

// The one seeded engine of the process; tests seed it for repeatable deals and shuffles.
class Random {
  public:
    static void Seed(uint64_t seed);
    static int Range(int minInclusive, int maxExclusive);  // returns min when the range is empty
    static float Value();                                   // [0, 1)
    // One of `items`, drawn uniformly; `items` must not be empty.
    template <typename Items>
    static const auto& Pick(const Items& items) {
        return items[static_cast<size_t>(Range(0, static_cast<int>(std::size(items))))];
    }
    static std::mt19937_64& Engine();
};

}  // namespace host
