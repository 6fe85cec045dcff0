#include "spelling/CardSpelling.h"

#include <algorithm>
#include <cctype>

namespace {

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool IsVowelLetter(char c) {
    return std::string_view("aeiou").find(Lower(c)) != std::string_view::npos;
}

// The letter at `at` is a vowel of the word (a u after q is not).
bool VowelAt(std::string_view word, size_t at) {
    if (at >= word.size() || !IsVowelLetter(word[at])) return false;
    return !(Lower(word[at]) == 'u' && at > 0 && Lower(word[at - 1]) == 'q');
}

bool SameAt(std::string_view word, size_t at, std::string_view letters) {
    if (at + letters.size() > word.size()) return false;
    for (size_t i = 0; i < letters.size(); ++i) {
        if (Lower(word[at + i]) != Lower(letters[i])) return false;
    }
    return true;
}

// A vowel spelling ("or", "ai", "e") standing on its own: no vowel letter joins it before, and none
// after when it ends in a vowel. Consonant spellings ("ck", "qu") stand wherever they are.
bool StandsAlone(std::string_view word, size_t at, std::string_view letters) {
    if (!IsVowelLetter(letters.front())) return true;
    if (at > 0 && VowelAt(word, at - 1)) return false;
    return !IsVowelLetter(letters.back()) || !VowelAt(word, at + letters.size());
}

}  // namespace

std::string_view CardSpelling::Letters(std::string_view phonic) {
    return phonic == "ooo" || phonic == "thh" ? phonic.substr(0, 2) : phonic;
}

bool CardSpelling::Shows(std::string_view word, std::string_view letters) {
    if (letters.empty()) return false;
    for (size_t at = 0; at + letters.size() <= word.size(); ++at) {
        if (SameAt(word, at, letters) && StandsAlone(word, at, letters)) return true;
    }
    return false;
}

int CardSpelling::Rank(std::string_view word, std::string_view phonic) {
    const auto letters =
        std::count_if(word.begin(), word.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    const bool isShort = static_cast<size_t>(letters) <= shortWord;
    return (Shows(word, Letters(phonic)) ? 0 : 2) + (isShort ? 0 : 1);
}
