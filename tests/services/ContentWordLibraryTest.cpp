/*
 * Checks how a word list on disk becomes a library and how words are then picked from it. Load
 * combines a tab-separated list with a folder of pictures and leaves out lines it cannot use. A
 * word that stays carries a bit mask of its phonics, and Choose tries to cover as many of those
 * bits as the count allows. Some tests run on the real resources, others on a temporary folder or
 * on words built in memory.
 */
#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <map>
#include <set>

#include "content/PhonicLabels.h"
#include "content/WordLibrary.h"
#include "host/core/Log.h"
#include "support/LocalServices.h"
#include "support/TempDir.h"

using zibbo::services::ContentWord;
using zibbo::services::PhonicLabels;
using zibbo::services::WordLibrary;

namespace {

std::filesystem::path Resources() {
    return zibbo::testsupport::BuildResourceDir();
}

WordLibrary ShippedLibrary() {
    return WordLibrary::Load(Resources() / "words.tsv", Resources() / "pictures");
}

// Joins the masks with OR, so a phonic found in several words counts once; an empty list gives 0.
uint64_t Union(const std::vector<const ContentWord*>& words) {
    uint64_t mask = 0;
    for (const auto* word : words) mask |= word->phonics;
    return mask;
}

TEST(ContentWordLibraryTest, ServesEveryShippedWordWithAPictureAndAtLeastSixWordsPerPhonic) {
    std::ifstream in(Resources() / "words.tsv");
    int dataLines = 0;
    // Adds 1 for a line that is neither empty nor a comment, so equal counts below mean that Load
    // dropped nothing.
    for (std::string line; std::getline(in, line);) dataLines += !line.empty() && !line.starts_with('#');

    // Made before loading, so the reason for a dropped word is at hand when the counts differ.
    host::LogCapture log;
    auto library = ShippedLibrary();
    EXPECT_EQ(static_cast<int>(library.Words().size()), dataLines) << log.All();
    for (int bit = 0; bit < PhonicLabels::count; ++bit) {
        int words = 0;
        for (const auto& word : library.Words()) words += (word.phonics >> bit) & 1;
        EXPECT_GE(words, 6) << "phonic " << PhonicLabels::Name(bit);
    }
}

// A child shown the same picture for two words of one list cannot tell which word is meant.
TEST(ContentWordLibraryTest, NoTwoShippedWordsShareAPictureOrAText) {
    std::map<std::string, std::string> pictures, texts;
    auto library = ShippedLibrary();
    for (const auto& word : library.Words()) {
        // emplace keeps the earlier entry and returns it, so the message can name the word that
        // used the picture first.
        auto [picture, newPicture] = pictures.emplace(word.picture, word.text);
        EXPECT_TRUE(newPicture) << word.text << " and " << picture->second << " share picture " << word.picture;
        EXPECT_TRUE(texts.emplace(word.text, word.picture).second) << word.text << " is listed twice";
    }
}

TEST(ContentWordLibraryTest, LeavesOutWordsWithUnknownLabelsMissingPicturesOrBadLines) {
    zibbo::testsupport::TempDir dir;
    std::filesystem::path root = dir.Path();
    std::filesystem::create_directory(root / "pictures");
    std::ofstream(root / "pictures" / "1f408.png") << "png";
    // The cot line fails only on its label and the dog line only on its picture, so each message
    // has one cause. The stream is a temporary that closes at the end of the statement, which
    // hands the text to the file before Load reads it.
    std::ofstream(root / "words.tsv") << "# comment\n"
                                         "cat\tcat\tck a t\t1f408\n"
                                         "cot\tcot\tc o t\t1f408\n"
                                         "dog\tdog\td o g\t1f415\n"
                                         "broken line\n"
                                         "CAT\tcat\tCK A T\t1f408\n";
    host::LogCapture log;
    auto library = WordLibrary::Load(root / "words.tsv", root / "pictures");

    ASSERT_EQ(library.Words().size(), 2u);
    EXPECT_EQ(library.Words()[0].text, "cat");
    // Three labels give three bits: 0x46 is 64 + 4 + 2, so bits 6, 2 and 1.
    EXPECT_EQ(library.Words()[0].phonics, 0x46u);
    EXPECT_EQ(library.Words()[1].phonics, 0x46u) << "labels match without regard to case";
    EXPECT_TRUE(log.Contains("word \"cot\" has an unknown phonic label \"c\"; left out"));
    EXPECT_TRUE(log.Contains("no picture 1f415.png for \"dog\"; left out"));
    EXPECT_TRUE(log.Contains("malformed word line \"broken line\""));
}

TEST(ContentWordLibraryTest, ChoosesDistinctWordsThatCoverEveryPhonicWhenTheCountAllows) {
    auto library = ShippedLibrary();
    for (uint64_t seed : {1u, 2u, 3u, 42u, 1000u}) {
        std::mt19937_64 engine(seed);
        auto words = library.Choose(30, engine);
        EXPECT_EQ(words.size(), 30u);
        EXPECT_EQ(std::set(words.begin(), words.end()).size(), words.size()) << "seed " << seed;
        EXPECT_EQ(Union(words), PhonicLabels::all) << "seed " << seed;
    }
}

TEST(ContentWordLibraryTest, ASmallCountStillPicksTheWordsThatAddTheMostPhonics) {
    auto library = ShippedLibrary();
    std::mt19937_64 engine(7);
    auto few = library.Choose(3, engine);
    ASSERT_EQ(few.size(), 3u);
    // Three random words of the list rarely reach this; the greedy cover always does.
    int widest = 0;
    for (const auto& word : library.Words()) widest = std::max(widest, std::popcount(word.phonics));
    // With a widest word of 4 phonics, for example, three words must reach 12 different ones, so
    // none of them may overlap.
    EXPECT_GE(std::popcount(Union(few)), widest + 8);
}

TEST(ContentWordLibraryTest, CountsOutsideTheListGiveAllOrNothing) {
    auto library = WordLibrary::FromWords(
        {{"cat", "cat", {"ck", "a", "t"}, "1f408", 0x46}, {"sun", "sun", {"s", "u", "n"}, "2600", 0x4021}});
    std::mt19937_64 engine(1);
    EXPECT_TRUE(library.Choose(0, engine).empty());
    EXPECT_TRUE(library.Choose(-3, engine).empty());
    // A count above the list is cut to its size: 10 asked of 2 words gives 2.
    EXPECT_EQ(library.Choose(10, engine).size(), 2u);
}

}  // namespace
