#pragma once

#include <string>
#include <vector>

#include "scorer/Pronunciation.h"

namespace zibbo::services {

// What a child might have said instead of the expected text: its one-phone confusions, and for a word the
// other words the lessons use (a phonic: the other phonic sounds). The score comes from how far the
// expected pronunciation beats the best of these, which is relative to the clip and the voice, where a fit
// against any phones is not.
class Competitors {
  public:
    // The pronunciations of the listed words (the first a word has), for scoring words.
    explicit Competitors(std::vector<Pronunciation> vocabulary);

    struct Rivals {
        std::vector<Pronunciation> nearMisses;  // one phone away from an expected pronunciation
        std::vector<Pronunciation> others;      // the listed words or phonic sounds
    };

    Rivals For(const std::vector<Pronunciation>& expected, bool phonic) const;

  private:
    std::vector<Pronunciation> vocabulary;
    std::vector<Pronunciation> phonicSounds;
};

}  // namespace zibbo::services
