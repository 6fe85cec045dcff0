#include "content/WordLibrary.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <numeric>
#include <optional>
#include <sstream>

#include "content/PhonicLabels.h"
#include "host/core/Log.h"
#include "spelling/CardSpelling.h"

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
    for (auto& word : words) word.shown = ShownPhonics(word);
    WordLibrary library;
    library.words = std::move(words);
    return library;
}

std::vector<const ContentWord*> WordLibrary::Choose(int count, std::mt19937_64& engine) const {
    std::vector<const ContentWord*> rest;
    rest.reserve(words.size());
    for (const auto& word : words) rest.push_back(&word);
    std::shuffle(rest.begin(), rest.end(), engine);

    auto chosen = Cover(count, rest, engine);
    size_t fill = std::min(rest.size(), static_cast<size_t>(std::max(count, 0)) - chosen.size());
    chosen.insert(chosen.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(fill));
    std::shuffle(chosen.begin(), chosen.end(), engine);
    return chosen;
}

// Takes covering words out of `rest` (already shuffled, so ties go to a random word): every phonic
// is covered once and, where the count allows, once more with other words, so that the app can deal
// a set twice (its outro and its intro) from one list. A word covers the phonics it shows as their
// cards do and the one it was taken for, so a phonic met in a word that spells it otherwise still
// gets a word that shows its card. Further rounds would crowd out the random fill that gives each
// list its variety.
std::vector<const ContentWord*> WordLibrary::Cover(int count, std::vector<const ContentWord*>& rest,
                                                   std::mt19937_64& engine) {
    std::vector<int> order(PhonicLabels::count);
    std::iota(order.begin(), order.end(), 0);
    std::vector<const ContentWord*> chosen;
    for (int round = 0; round < coverRounds; ++round) {
        std::shuffle(order.begin(), order.end(), engine);
        uint64_t uncovered = PhonicLabels::all;
        for (int bit : order) {
            if (static_cast<int>(chosen.size()) >= count) break;
            if (((uncovered >> bit) & 1) == 0) continue;
            const auto* best = BestFor(rest, bit, uncovered);
            if (!best) continue;
            uncovered &= ~(best->shown | uint64_t{1} << bit);
            chosen.push_back(best);
            std::erase(rest, best);
        }
    }
    return chosen;
}

// The deal's preference for the phonic first; among equals the word that shows the most phonics still
// uncovered, so that fewer words cover them all.
const ContentWord* WordLibrary::BestFor(const std::vector<const ContentWord*>& rest, int bit, uint64_t uncovered) {
    const auto phonic = PhonicLabels::Name(bit);
    auto key = [&](const ContentWord* word) {
        return std::pair(CardSpelling::Rank(word->text, phonic), -std::popcount(word->shown & uncovered));
    };
    const ContentWord* best = nullptr;
    for (const auto* word : rest) {
        if (((word->phonics >> bit) & 1) != 0 && (!best || key(word) < key(best))) best = word;
    }
    return best;
}

uint64_t WordLibrary::ShownPhonics(const ContentWord& word) {
    uint64_t shown = 0;
    for (int bit = 0; bit < PhonicLabels::count; ++bit) {
        const bool holds = ((word.phonics >> bit) & 1) != 0;
        if (holds && CardSpelling::Shows(word.text, CardSpelling::Letters(PhonicLabels::Name(bit)))) {
            shown |= uint64_t{1} << bit;
        }
    }
    return shown;
}

}  // namespace zibbo::services
