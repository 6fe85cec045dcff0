/*
 * Makes variant pronunciations by replacing a single phone, either within a group of phones that
 * get mixed up or between vowels that accents trade. Of returns just the swaps, while WithAccents
 * returns its input with the variants appended. Both weed out duplicates by linear search and keep
 * the order in which variants are found.
 */
#include "scorer/Confusions.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace zibbo::services {
namespace {

// Groups of phones that stand in for each other; a phone may be swapped for any other of its group.
constexpr std::array<std::array<std::string_view, 16>, 5> kGroups = {{
    {"P", "B", "T", "D", "K", "G"},
    {"F", "V", "TH", "DH", "S", "Z", "SH", "ZH", "CH", "JH", "HH"},
    {"M", "N", "NG"},
    {"L", "R", "W", "Y"},
    {"AA", "AE", "AH", "AO", "AW", "AY", "EH", "ER", "EY", "IH", "IY", "OW", "OY", "UH", "UW"},
}};

const std::array<std::string_view, 16>* GroupOf(const std::string& phone) {
    for (const auto& group : kGroups)
        if (std::find(group.begin(), group.end(), phone) != group.end()) return &group;
    return nullptr;
}

// Pairs of vowels that stand for each other across accents.
constexpr std::pair<std::string_view, std::string_view> kAccentVowels[] = {{"AA", "AO"}};

}  // namespace

std::vector<Pronunciation> Confusions::WithAccents(std::vector<Pronunciation> alternatives) {
    // The count is fixed before the list grows, so variants are not expanded again: AA T AO gives
    // AO T AO and AA T AA, but not AO T AA.
    const size_t given = alternatives.size();
    for (size_t a = 0; a < given; ++a)
        for (size_t i = 0; i < alternatives[a].size(); ++i)
            for (const auto& [one, other] : kAccentVowels) {
                if (alternatives[a][i] != one && alternatives[a][i] != other) continue;
                Pronunciation variant = alternatives[a];
                variant[i] = std::string(variant[i] == one ? other : one);
                if (std::find(alternatives.begin(), alternatives.end(), variant) == alternatives.end())
                    alternatives.push_back(std::move(variant));
            }
    return alternatives;
}

std::vector<Pronunciation> Confusions::Of(const std::vector<Pronunciation>& alternatives) {
    std::vector<Pronunciation> swaps;
    for (const Pronunciation& expected : alternatives)
        for (size_t i = 0; i < expected.size(); ++i) {
            const auto* group = GroupOf(expected[i]);
            if (group == nullptr) continue;
            for (std::string_view other : *group) {
                // Groups shorter than 16 are filled up with empty views, which are not phones.
                if (other.empty() || other == expected[i]) continue;
                Pronunciation swapped = expected;
                swapped[i] = std::string(other);
                // A swap can land on another accepted pronunciation: with TH and DH both expected,
                // TH turned into DH is no mistake.
                const bool known = std::find(alternatives.begin(), alternatives.end(), swapped) != alternatives.end() ||
                                   std::find(swaps.begin(), swaps.end(), swapped) != swaps.end();
                if (!known) swaps.push_back(std::move(swapped));
            }
        }
    return swaps;
}

}  // namespace zibbo::services
