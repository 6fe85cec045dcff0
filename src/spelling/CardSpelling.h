#pragma once

#include <string_view>

// How a word spells a phonic's sound, as a child who matches the letters on the phonic's card to the
// word sees it. The deal prefers short words that show those letters, so that the first word a child
// meets for "or" is corn rather than ball, and for "u" sun rather than mother.
class CardSpelling {
  public:
    static constexpr size_t shortWord = 5;
    static constexpr int lastRank = 3;

    // The letters on a phonic's card: its name, except that the second sounds "ooo" and "thh" show the
    // letters of the first ("oo", "th").
    static std::string_view Letters(std::string_view phonic);
    // True when the word holds the letters together as a spelling of their own, not inside a longer
    // vowel spelling: the "or" of door is "oor", the "ar" of heart "ear", the "e" of bread "ea". The u
    // after q is a consonant there. Letters are compared without regard to ASCII case.
    static bool Shows(std::string_view word, std::string_view letters);
    // The word's place in the deal for the phonic, best first: 0 a short word (at most shortWord letters)
    // that shows the card's letters, 1 a longer one that shows them, 2 a short word that spells the sound
    // otherwise, lastRank a longer one.
    static int Rank(std::string_view word, std::string_view phonic);
};
