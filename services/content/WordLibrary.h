#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "content/ContentWord.h"

namespace zibbo::services {

// The word list the content endpoints deal from: every word of the data file whose labels are all
// phonics and whose picture was rasterised at build time.
class WordLibrary {
  public:
    // Reads the tab-separated list (text, speech text, labels, picture name); words that cannot be
    // served are left out with a warning. A missing file gives an empty library and an error line.
    static WordLibrary Load(const std::filesystem::path& wordsFile, const std::filesystem::path& picturesDir);
    static WordLibrary FromWords(std::vector<ContentWord> words);

    const std::vector<ContentWord>& Words() const { return words; }

    // `count` distinct words (all of them when count exceeds the list): first, phonic by phonic in a
    // random order, the word the app's deal would prefer for it (CardSpelling::Rank), until every
    // phonic is covered twice or count is reached; then words drawn at random. The result is shuffled,
    // so the covering words are not always first.
    std::vector<const ContentWord*> Choose(int count, std::mt19937_64& engine) const;

  private:
    static constexpr int coverRounds = 2;

    static std::vector<const ContentWord*> Cover(int count, std::vector<const ContentWord*>& rest,
                                                 std::mt19937_64& engine);
    static const ContentWord* BestFor(const std::vector<const ContentWord*>& rest, int bit, uint64_t uncovered);
    // The phonics of `word` whose card letters its text shows.
    static uint64_t ShownPhonics(const ContentWord& word);

    std::vector<ContentWord> words;
};

}  // namespace zibbo::services
