/*
 * Reads a pronouncing dictionary into an index sorted by word and looks words up in it by binary
 * search. Load cuts each line into a word and its phones, and gives alternates the same key as
 * their main entry. Find returns all pronunciations under that key, splitting the phones only
 * then.
 */
#include "scorer/CmuDictionary.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace zibbo::services {
namespace {

// An alternate has a number in brackets after the word: "read(2)" becomes "read".
std::string_view BaseWord(std::string_view word) {
    const size_t paren = word.find('(');
    return paren == std::string_view::npos ? word : word.substr(0, paren);
}

Pronunciation SplitPhones(std::string_view phones) {
    Pronunciation result;
    std::istringstream stream{std::string(phones)};
    // Extraction skips runs of blanks and also a carriage return at the line's end, which binary
    // mode leaves in place.
    for (std::string phone; stream >> phone;) result.push_back(phone);
    return result;
}

}  // namespace

bool CmuDictionary::Load(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read the pronouncing dictionary " + path;
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    entries.clear();
    const std::string_view all(text);
    for (size_t at = 0; at < all.size();) {
        // Without a final newline find gives npos, and the minimum turns that into the end of the
        // text, so the last line is still read.
        const size_t end = std::min(all.find('\n', at), all.size());
        const std::string_view line = all.substr(at, end - at);
        at = end + 1;
        const size_t gap = line.find_first_of(" \t");
        if (gap == std::string_view::npos || gap == 0) continue;
        entries.push_back({BaseWord(line.substr(0, gap)), line.substr(gap + 1)});
    }
    // Stable, so alternates keep the dictionary's order of preference.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.word < b.word; });
    if (entries.empty()) {
        error = "the pronouncing dictionary " + path + " has no entries";
        return false;
    }
    return true;
}

std::vector<Pronunciation> CmuDictionary::Find(std::string_view word) const {
    // The comparison has to match the one Load sorts by. It is byte for byte, so case matters, and
    // an unknown word gives an empty result.
    const auto [first, last] = std::equal_range(entries.begin(), entries.end(), Entry{word, {}},
                                                [](const Entry& a, const Entry& b) { return a.word < b.word; });
    std::vector<Pronunciation> result;
    for (auto it = first; it != last; ++it) result.push_back(SplitPhones(it->phones));
    return result;
}

}  // namespace zibbo::services
