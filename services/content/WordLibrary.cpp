#include "content/WordLibrary.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <optional>
#include <sstream>

#include "content/PhonicLabels.h"
#include "host/core/Log.h"

namespace zibbo::services {
namespace {

std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::stringstream stream(line);
    for (std::string part; std::getline(stream, part, separator);) {
        if (!part.empty() || separator == '\t') parts.push_back(part);
    }
    return parts;
}

// Parses one data line; says why and gives nothing when the word cannot be served.
std::optional<ContentWord> ParseLine(const std::string& line, const std::filesystem::path& picturesDir) {
    auto columns = Split(line, '\t');
    if (columns.size() != 4 || columns[0].empty()) {
        host::Log::Warning("Content service: malformed word line \"" + line + "\"; left out");
        return std::nullopt;
    }
    ContentWord word{columns[0], columns[1], Split(columns[2], ' '), columns[3]};
    for (const auto& label : word.labels) {
        auto mask = PhonicLabels::Mask(label);
        if (!mask) {
            host::Log::Warning("Content service: word \"" + word.text + "\" has an unknown phonic label \"" + label +
                               "\"; left out");
            return std::nullopt;
        }
        word.phonics |= *mask;
    }
    if (word.phonics == 0) {
        host::Log::Warning("Content service: word \"" + word.text + "\" has no phonic labels; left out");
        return std::nullopt;
    }
    if (!std::filesystem::exists(picturesDir / (word.picture + ".png"))) {
        host::Log::Warning("Content service: no picture " + word.picture + ".png for \"" + word.text + "\"; left out");
        return std::nullopt;
    }
    return word;
}

}  // namespace

WordLibrary WordLibrary::Load(const std::filesystem::path& wordsFile, const std::filesystem::path& picturesDir) {
    std::ifstream in(wordsFile);
    if (!in) {
        host::Log::Error("Content service: cannot read the word list " + wordsFile.string());
        return {};
    }
    std::vector<ContentWord> words;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.starts_with('#')) continue;
        if (auto word = ParseLine(line, picturesDir)) words.push_back(std::move(*word));
    }
    return FromWords(std::move(words));
}

WordLibrary WordLibrary::FromWords(std::vector<ContentWord> words) {
    WordLibrary library;
    library.words = std::move(words);
    return library;
}

std::vector<const ContentWord*> WordLibrary::Choose(int count, std::mt19937_64& engine) const {
    std::vector<const ContentWord*> rest;
    rest.reserve(words.size());
    for (const auto& word : words) rest.push_back(&word);
    std::shuffle(rest.begin(), rest.end(), engine);

    auto chosen = Cover(count, rest);
    size_t fill = std::min(rest.size(), static_cast<size_t>(std::max(count, 0)) - chosen.size());
    chosen.insert(chosen.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(fill));
    std::shuffle(chosen.begin(), chosen.end(), engine);
    return chosen;
}

// Takes covering words out of `rest` (already shuffled, so ties go to a random word): every phonic
// is covered once and, where the count allows, once more with other words, so that the app can deal
// a set twice (its outro and its intro) from one list. Further rounds would crowd out the random
// fill that gives each list its variety.
std::vector<const ContentWord*> WordLibrary::Cover(int count, std::vector<const ContentWord*>& rest) {
    std::vector<const ContentWord*> chosen;
    for (int round = 0; round < coverRounds; ++round) {
        uint64_t uncovered = PhonicLabels::all;
        while (static_cast<int>(chosen.size()) < count && uncovered != 0) {
            auto best = std::max_element(rest.begin(), rest.end(), [&](const auto* a, const auto* b) {
                return CoverScore(*a, uncovered) < CoverScore(*b, uncovered);
            });
            if (best == rest.end() || ((*best)->phonics & uncovered) == 0) break;
            uncovered &= ~(*best)->phonics;
            chosen.push_back(*best);
            rest.erase(best);
        }
    }
    return chosen;
}

// Most new phonics first; among equals the word with more phonics, which leaves a set's deal more
// candidates (the refetch-rate benchmark measures the effect).
int WordLibrary::CoverScore(const ContentWord& word, uint64_t uncovered) {
    return std::popcount(word.phonics & uncovered) * (PhonicLabels::count + 1) + std::popcount(word.phonics);
}

}  // namespace zibbo::services
