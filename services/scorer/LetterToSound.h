#pragma once

#include <string_view>
#include <vector>

#include "scorer/Pronunciation.h"

namespace zibbo::services {

// Pronunciations from spelling: the sounds taught for each phonic, and simple grapheme rules for words
// the pronouncing dictionary does not list.
class LetterToSound {
  public:
    // The accepted sounds of a lower-case phonic name ("s", "ck", "ooo", "thh"); empty for other texts.
    static std::vector<Pronunciation> Phonic(std::string_view text);
    // Every accepted sound of every phonic, each once.
    static std::vector<Pronunciation> AllPhonicSounds();
    // A best guess from the letters of a lower-case word; empty when it holds anything but letters and
    // apostrophes.
    static Pronunciation Spell(std::string_view word);
};

}  // namespace zibbo::services
