#include "scorer/LetterToSound.h"

#include <algorithm>
#include <sstream>

namespace zibbo::services {
namespace {

struct Rule {
    std::string_view graphemes;
    std::string_view phones;
};

// The taught sound of each phonic first, then the usual ways a child says it aloud: stops and some
// consonants come out with a trailing schwa ("tuh"), and the two "th" phonics are told apart only by
// voicing, which the acoustic model barely separates. The single letters c, k and q are read as sounds too,
// not as letter names.
constexpr Rule kPhonics[] = {
    {"s", "S"},           {"a", "AE"},       {"t", "T|T AH"},    {"i", "IH"},       {"p", "P|P AH"}, {"n", "N"},
    {"ck", "K|K AH"},     {"e", "EH"},       {"h", "HH|HH AH"},  {"r", "R|R AH"},   {"m", "M"},      {"d", "D|D AH"},
    {"g", "G|G AH"},      {"o", "AA|AO"},    {"u", "AH"},        {"l", "L"},        {"f", "F"},      {"b", "B|B AH"},
    {"ai", "EY"},         {"j", "JH|JH AH"}, {"oa", "OW"},       {"ie", "AY"},      {"ee", "IY"},    {"or", "AO R|AO"},
    {"z", "Z"},           {"w", "W|W AH"},   {"ng", "NG"},       {"v", "V"},        {"oo", "UH|UW"}, {"ooo", "UW"},
    {"y", "Y|Y AH"},      {"x", "K S"},      {"ch", "CH|CH AH"}, {"sh", "SH"},      {"th", "TH|DH"}, {"thh", "DH|TH"},
    {"qu", "K W|K W AH"}, {"ou", "AW"},      {"oi", "OY"},       {"ue", "UW|Y UW"}, {"er", "ER"},    {"ar", "AA R|AA"},
    {"c", "K|K AH"},      {"k", "K|K AH"},   {"q", "K W"},
};

// Longest grapheme first; single letters last so every letter has a sound.
constexpr Rule kSpelling[] = {
    {"tch", "CH"},  {"igh", "AY"},  {"ck", "K"},   {"sh", "SH"}, {"ch", "CH"}, {"th", "TH"}, {"ng", "NG"},
    {"ph", "F"},    {"wh", "W"},    {"qu", "K W"}, {"ai", "EY"}, {"ay", "EY"}, {"ee", "IY"}, {"ea", "IY"},
    {"oa", "OW"},   {"oo", "UW"},   {"ou", "AW"},  {"ow", "OW"}, {"oi", "OY"}, {"oy", "OY"}, {"ue", "UW"},
    {"ew", "UW"},   {"ie", "AY"},   {"au", "AO"},  {"aw", "AO"}, {"er", "ER"}, {"ir", "ER"}, {"ur", "ER"},
    {"ar", "AA R"}, {"or", "AO R"}, {"a", "AE"},   {"b", "B"},   {"c", "K"},   {"d", "D"},   {"e", "EH"},
    {"f", "F"},     {"g", "G"},     {"h", "HH"},   {"i", "IH"},  {"j", "JH"},  {"k", "K"},   {"l", "L"},
    {"m", "M"},     {"n", "N"},     {"o", "AA"},   {"p", "P"},   {"q", "K"},   {"r", "R"},   {"s", "S"},
    {"t", "T"},     {"u", "AH"},    {"v", "V"},    {"w", "W"},   {"x", "K S"}, {"y", "Y"},   {"z", "Z"},
};

Pronunciation SplitPhones(std::string_view phones) {
    Pronunciation result;
    std::istringstream stream{std::string(phones)};
    for (std::string phone; stream >> phone;) result.push_back(phone);
    return result;
}

const Rule* MatchAt(std::string_view word, size_t at) {
    for (const Rule& rule : kSpelling)
        if (word.substr(at, rule.graphemes.size()) == rule.graphemes) return &rule;
    return nullptr;
}

bool IsVowel(char c) {
    return std::string_view("aeiou").find(c) != std::string_view::npos;
}

// A final "e" after a consonant is silent ("cake"), and a final "y" after a consonant is a vowel ("happy").
bool IsSilentFinalE(std::string_view word, size_t at) {
    return at + 1 == word.size() && word[at] == 'e' && at >= 2 && !IsVowel(word[at - 1]);
}

// A rule's sounds are separated by bars.
std::vector<Pronunciation> SoundsOf(const Rule& rule) {
    std::vector<Pronunciation> result;
    for (size_t at = 0; at <= rule.phones.size();) {
        const size_t bar = std::min(rule.phones.find('|', at), rule.phones.size());
        result.push_back(SplitPhones(rule.phones.substr(at, bar - at)));
        at = bar + 1;
    }
    return result;
}

}  // namespace

std::vector<Pronunciation> LetterToSound::Phonic(std::string_view text) {
    for (const Rule& rule : kPhonics)
        if (rule.graphemes == text) return SoundsOf(rule);
    return {};
}

std::vector<Pronunciation> LetterToSound::AllPhonicSounds() {
    std::vector<Pronunciation> all;
    for (const Rule& rule : kPhonics)
        for (Pronunciation& sound : SoundsOf(rule))
            if (std::find(all.begin(), all.end(), sound) == all.end()) all.push_back(std::move(sound));
    return all;
}

Pronunciation LetterToSound::Spell(std::string_view word) {
    Pronunciation result;
    for (size_t at = 0; at < word.size();) {
        if (word[at] == '\'' || IsSilentFinalE(word, at)) {
            ++at;
            continue;
        }
        if (word[at] == 'y' && at + 1 == word.size() && at > 0 && !IsVowel(word[at - 1])) {
            result.push_back("IY");
            break;
        }
        const Rule* rule = MatchAt(word, at);
        if (rule == nullptr) return {};
        const Pronunciation phones = SplitPhones(rule->phones);
        // Doubled consonants ("ll", "ss") are one sound.
        if (!(phones.size() == 1 && !result.empty() && result.back() == phones.front() && rule->graphemes.size() == 1))
            result.insert(result.end(), phones.begin(), phones.end());
        at += rule->graphemes.size();
    }
    return result;
}

}  // namespace zibbo::services
