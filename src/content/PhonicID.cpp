/*
 * Ties a phonic's position in one table to its label and its bit, and finds identifiers again by
 * mask or by text. FromValue and FromString both build their answer through At, so name and value
 * stay paired. The operators combine masks alone and read an absent operand as 0, so callers can
 * fold optional identifiers without testing them first.
 */
#include "content/PhonicID.h"

#include <array>
#include <cctype>

namespace {

// Position is value: "ck" at index 6 has mask 64. Moving an entry changes what stored masks mean
// and what the header's fixed indices return.
constexpr std::array<std::string_view, PhonicID::Count> names = {
    {"s",  "a",   "t", "i", "p",  "n",  "ck", "e",   "h",  "r",  "m",  "d",  "g",  "o",
     "u",  "l",   "f", "b", "ai", "j",  "oa", "ie",  "ee", "or", "z",  "w",  "ng", "v",
     "oo", "ooo", "y", "x", "ch", "sh", "th", "thh", "qu", "ou", "oi", "ue", "er", "ar"}};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

int64_t ValueOf(const PhonicRef& id) {
    return id ? id->Value() : 0;
}

}  // namespace

PhonicID PhonicID::At(int k) {
    // The bounds-checked at() runs before the shift, so a k outside the table throws instead of
    // shifting too far.
    return {std::string(names.at(static_cast<size_t>(k))), int64_t{1} << k};
}

std::vector<PhonicID> PhonicID::List() {
    std::vector<PhonicID> list;
    list.reserve(Count + 2);
    list.push_back(None());
    for (int k = 0; k < Count; ++k) list.push_back(At(k));
    list.push_back(All());
    return list;
}

// Both lookups walk the same order as List() without building it: they run for every label of
// every imported word.
PhonicID PhonicID::FromValue(int64_t value) {
    if (value == 0) return None();
    for (int k = 0; k < Count; ++k) {
        if (value == int64_t{1} << k) return At(k);
    }
    if (value == AllValue) return All();
    // A combination such as 3 (bits 0 and 1) matches no single phonic and keeps its mask without a
    // name.
    return {"", value};
}

std::optional<PhonicID> PhonicID::FromString(std::string_view roleString) {
    if (EqualsIgnoringCase("None", roleString)) return None();
    for (int k = 0; k < Count; ++k) {
        if (EqualsIgnoringCase(names[static_cast<size_t>(k)], roleString)) return At(k);
    }
    if (EqualsIgnoringCase("All", roleString)) return All();
    return std::nullopt;
}

PhonicID operator&(const PhonicRef& a, const PhonicRef& b) {
    return {"", ValueOf(a) & ValueOf(b)};
}
PhonicID operator|(const PhonicRef& a, const PhonicRef& b) {
    return {"", ValueOf(a) | ValueOf(b)};
}
PhonicID operator&(const PhonicRef& a, int64_t b) {
    return {"", ValueOf(a) & b};
}
PhonicID operator|(const PhonicRef& a, int64_t b) {
    return {"", ValueOf(a) | b};
}
