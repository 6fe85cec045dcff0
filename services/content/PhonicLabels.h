#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zibbo::services {

// The 42 phonic names of the word-content format, bit k for the k-th phonic.
class PhonicLabels {
  public:
    static constexpr int count = 42;
    static constexpr uint64_t all = (uint64_t{1} << count) - 1;

    // The phonic's bit for a label such as "ck" (ASCII case ignored); empty for anything else.
    static std::optional<uint64_t> Mask(std::string_view label);
    static std::string_view Name(int bit);
};

}  // namespace zibbo::services
