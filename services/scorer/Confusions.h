#pragma once

#include <vector>

#include "scorer/Pronunciation.h"

namespace zibbo::services {

// The pronunciations a child saying something else would produce instead of the expected one: each
// pronunciation with one phone swapped for a phone children mix it up with (voicing, place of a stop,
// fricatives and affricates among themselves, nasals, gliding liquids, one vowel for another).
class Confusions {
  public:
    // Every one-phone swap of every alternative, without duplicates and without the alternatives themselves.
    static std::vector<Pronunciation> Of(const std::vector<Pronunciation>& alternatives);
    // The alternatives with the vowels accents of English trade (cot and caught, "dog" said "dahg") swapped
    // for each other: either way is the word, not a mistake.
    static std::vector<Pronunciation> WithAccents(std::vector<Pronunciation> alternatives);
};

}  // namespace zibbo::services
