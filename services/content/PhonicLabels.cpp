/*
 * Translates between phonic labels and bit positions through one table, where a label's index is
 * its bit in a mask.
 */
#include "content/PhonicLabels.h"

#include <array>
#include <cctype>

namespace zibbo::services {
namespace {

// The position is the bit number, so moving an entry changes what masks mean: "s" is bit 0, and
// "ck" is bit 6, so its mask is 64.
constexpr std::array<std::string_view, PhonicLabels::count> names = {
    "s",  "a",   "t", "i", "p",  "n",  "ck", "e",   "h",  "r",  "m",  "d",  "g",  "o",
    "u",  "l",   "f", "b", "ai", "j",  "oa", "ie",  "ee", "or", "z",  "w",  "ng", "v",
    "oo", "ooo", "y", "x", "ch", "sh", "th", "thh", "qu", "ou", "oi", "ue", "er", "ar"};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<uint64_t> PhonicLabels::Mask(std::string_view label) {
    for (int bit = 0; bit < count; ++bit) {
        if (EqualsIgnoringCase(names[static_cast<size_t>(bit)], label)) return uint64_t{1} << bit;
    }
    return std::nullopt;
}

std::string_view PhonicLabels::Name(int bit) {
    // A bit outside 0 to 41 throws std::out_of_range; a negative one turns into a huge index and
    // throws too.
    return names.at(static_cast<size_t>(bit));
}

}  // namespace zibbo::services
