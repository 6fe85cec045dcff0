/*
 * Collects the pronunciations an expected text has to beat, pairing one-phone swaps from
 * Confusions with a fixed list chosen by whether the text is a phonic.
 */
#include "scorer/Competitors.h"

#include <set>

#include "scorer/Confusions.h"
#include "scorer/LetterToSound.h"

namespace zibbo::services {

Competitors::Competitors(std::vector<Pronunciation> vocabulary)
    : vocabulary(std::move(vocabulary)), phonicSounds(LetterToSound::AllPhonicSounds()) {}

Competitors::Rivals Competitors::For(const std::vector<Pronunciation>& expected, bool phonic) const {
    Rivals rivals{Confusions::Of(expected), {}};
    const std::set<Pronunciation> known(expected.begin(), expected.end());
    // Exact matches alone are dropped, so a listed pronunciation one phone away can appear in both
    // lists.
    for (const Pronunciation& other : phonic ? phonicSounds : vocabulary)
        if (known.count(other) == 0) rivals.others.push_back(other);
    return rivals;
}

}  // namespace zibbo::services
