/*
 * Checks how the word library loads its word list and how it chooses words for an answer. Some
 * tests read the word list and pictures from the build's resource directory, others a tiny list
 * written to a temporary directory or built in memory, where the expected choice can be worked out
 * by hand. Phonics are bit masks throughout, one bit for each label, so coverage is tested by
 * joining the masks of the chosen words. Random choices run from fixed seeds, so a failure can be
 * repeated.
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

// Gives 0 for an empty list. Comparing the result with PhonicLabels::all shows whether the words
// together cover every phonic.
uint64_t Union(const std::vector<const ContentWord*>& words) {
    uint64_t mask = 0;
    for (const auto* word : words) mask |= word->phonics;
    return mask;
}

TEST(ContentWordLibraryTest, ServesEveryShippedWordWithAPictureAndAtLeastSixWordsPerPhonic) {
    std::ifstream in(Resources() / "words.tsv");
    int dataLines = 0;
    // Counts the data lines apart from the loader, skipping blank lines and comments. If the
    // loader leaves a word out, the totals differ and the log captured around the load is printed
    // with the failure.
    for (std::string line; std::getline(in, line);) dataLines += !line.empty() && !line.starts_with('#');

    host::LogCapture log;
    auto library = ShippedLibrary();
    EXPECT_EQ(static_cast<int>(library.Words().size()), dataLines) << log.All();
    for (int bit = 0; bit < PhonicLabels::count; ++bit) {
        int words = 0;
        // Adds 1 for each word that has this phonic's bit: a mask of 0x46 counts for bits 1, 2 and
        // 6 and for no other.
        for (const auto& word : library.Words()) words += (word.phonics >> bit) & 1;
        EXPECT_GE(words, 6) << "phonic " << PhonicLabels::Name(bit);
    }
}

// A child shown the same picture for two words of one list cannot tell which word is meant.
TEST(ContentWordLibraryTest, NoTwoShippedWordsShareAPictureOrAText) {
    std::map<std::string, std::string> pictures, texts;
    auto library = ShippedLibrary();
    for (const auto& word : library.Words()) {
        // When the picture is already in the map, emplace inserts nothing and returns the earlier
        // entry, whose text names the other word in the message.
        auto [picture, newPicture] = pictures.emplace(word.picture, word.text);
        EXPECT_TRUE(newPicture) << word.text << " and " << picture->second << " share picture " << word.picture;
        EXPECT_TRUE(texts.emplace(word.text, word.picture).second) << word.text << " is listed twice";
    }
}

TEST(ContentWordLibraryTest, LeavesOutWordsWithUnknownLabelsMissingPicturesOrBadLines) {
    zibbo::testsupport::TempDir dir;
    std::filesystem::path root = dir.Path();
    std::filesystem::create_directory(root / "pictures");
    // Only this picture exists. The "cot" line uses it too, so its label alone can be the cause of
    // its being left out, while "dog" has known labels and fails on its picture.
    std::ofstream(root / "pictures" / "1f408.png") << "png";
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
    // 0x46 is 0x02, 0x04 and 0x40 together: three labels, three bits.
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
        // The set holds pointers, so it shrinks if the same library entry is chosen twice.
        EXPECT_EQ(std::set(words.begin(), words.end()).size(), words.size()) << "seed " << seed;
        EXPECT_EQ(Union(words), PhonicLabels::all) << "seed " << seed;
    }
}

// The text also fills the picture field, which these tests do not look at. The loop reads
// word.labels because the parameter has been moved from, and value() throws on an unknown label,
// so a misspelt one fails the test.
ContentWord Labelled(const std::string& text, std::vector<std::string> labels) {
    ContentWord word{text, text, std::move(labels), text};
    for (const auto& label : word.labels) word.phonics |= PhonicLabels::Mask(label).value();
    return word;
}

// A set, so that comparisons do not depend on the order in which the words were chosen.
std::set<std::string> Texts(const std::vector<const ContentWord*>& words) {
    std::set<std::string> texts;
    for (const auto* word : words) texts.insert(word->text);
    return texts;
}

// Each phonic is covered first by short words that show its card's letters, then by longer ones, and
// only then by words that spell it otherwise: corn before popcorn before ball and door for "or", sun
// and bus before umbrella before mother for "u".
TEST(ContentWordLibraryTest, CoversEachPhonicWithTheWordsTheDealPrefers) {
    auto library = WordLibrary::FromWords(
        {Labelled("ball", {"or"}), Labelled("door", {"or"}), Labelled("popcorn", {"or"}), Labelled("corn", {"or"}),
         Labelled("mother", {"u"}), Labelled("umbrella", {"u"}), Labelled("sun", {"u"}), Labelled("bus", {"u"})});
    for (uint64_t seed : {1u, 2u, 3u, 42u}) {
        std::mt19937_64 engine(seed);
        // Two words for two phonics leave one each: "corn" is the only short word showing "or",
        // but "sun" and "bus" are equals for "u", so the seed may pick either.
        auto once = Texts(library.Choose(2, engine));
        EXPECT_TRUE(once.contains("corn")) << "seed " << seed;
        EXPECT_TRUE(once.contains("sun") || once.contains("bus")) << "seed " << seed;
        // With four words each phonic gets two. The short words for "or" end with "corn", so
        // "popcorn" follows, while "u" still has its second short word and "umbrella" is not
        // reached. The engine carries on from the first choice, so this must hold from that state
        // too.
        EXPECT_EQ(Texts(library.Choose(4, engine)), (std::set<std::string>{"corn", "popcorn", "sun", "bus"}))
            << "seed " << seed;
    }
}

// A word that spells a phonic otherwise (ball for "or") does not cover it, so every answer of the usual
// size holds, for each phonic, a word that shows its card's letters.
TEST(ContentWordLibraryTest, AnAnswerShowsEveryPhonicAsItsCardDoes) {
    auto library = ShippedLibrary();
    for (uint64_t seed : {1u, 2u, 3u, 42u, 1000u}) {
        std::mt19937_64 engine(seed);
        // Gathers the shown masks and not phonics, since a word can carry a phonic's bit in
        // phonics without showing the card's letters.
        uint64_t shown = 0;
        for (const auto* word : library.Choose(30, engine)) shown |= word->shown;
        for (int bit = 0; bit < PhonicLabels::count; ++bit) {
            EXPECT_TRUE((shown >> bit) & 1) << "seed " << seed << ": no word shows " << PhonicLabels::Name(bit);
        }
    }
}

// Zero and negative counts give an empty answer, and a count of 10 from two words gives both once,
// without repeats to fill it up. The masks are written out by hand: 0x4021 is 0x1, 0x20 and
// 0x4000, one bit for each of the three labels of "sun".
TEST(ContentWordLibraryTest, CountsOutsideTheListGiveAllOrNothing) {
    auto library = WordLibrary::FromWords(
        {{"cat", "cat", {"ck", "a", "t"}, "1f408", 0x46}, {"sun", "sun", {"s", "u", "n"}, "2600", 0x4021}});
    std::mt19937_64 engine(1);
    EXPECT_TRUE(library.Choose(0, engine).empty());
    EXPECT_TRUE(library.Choose(-3, engine).empty());
    EXPECT_EQ(library.Choose(10, engine).size(), 2u);
}

}  // namespace
