/*
 * Checks how words and sets of phonics are stored, saved and loaded. Each phonic is a single bit,
 * so a word or set combines its phonics into one mask, while the saved form lists the decimal
 * values. The tests build words from labels and take sets from the default catalogue, then compare
 * masks, serial forms and loaded names. The last two cover shuffling and the check that words are
 * ready.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/PhonicsCatalogue.h"
#include "content/Set.h"
#include "content/Word.h"
#include "host/util/Random.h"

namespace {

// Index into the catalogue counted from 0; at() throws for an index outside it, a negative one
// included.
SetPtr CatalogueSet(int k) {
    return PhonicsCatalogue::DefaultSets().at(static_cast<size_t>(k));
}

TEST(WordTest, UnknownLabelsStayAbsentAndEmptyLabelsAreSkipped) {
    Word word("cat", "cat", "http://pictures/cat.png", {"c", "a", "t", ""});
    ASSERT_EQ(word.PhonicsList().size(), 3u);
    EXPECT_FALSE(word.PhonicsList()[0]);
    // "a" is 2 and "t" is 4, which gives 6. The unknown "c" adds no bit but keeps its place in the
    // list and is saved as "0", while the empty label leaves no entry at all.
    EXPECT_EQ(word.Phonics().Value(), 0x6);
    word.BeforeSave();
    EXPECT_EQ(word.phonicsSerial, (std::vector<std::string>{"0", "2", "4"}));
}

TEST(WordTest, SavedWordLoadsBackWithNamedPhonics) {
    Word word("ship", "ship", "http://pictures/ship.png", {"sh", "i", "p"});
    auto loaded = Word::FromJson(word.ToJson());
    EXPECT_EQ(loaded->Text(), "ship");
    ASSERT_EQ(loaded->PhonicsList().size(), 3u);
    EXPECT_EQ(loaded->PhonicsList()[0]->Name(), "sh");
    EXPECT_EQ(loaded->Phonics(), word.Phonics());
}

TEST(SetTest, SerialisedPhonicsAreDecimalValuesJoinedBySpaces) {
    auto satipn = CatalogueSet(0);
    satipn->BeforeSave();
    EXPECT_EQ(satipn->phonicsSerialized, "1 2 4 8 16 32");
    // The six values run from 2 to the power 36 up to 2 to the power 41, so they don't fit in 32
    // bits.
    auto last = CatalogueSet(6);
    last->BeforeSave();
    EXPECT_EQ(last->phonicsSerialized,
              "68719476736 137438953472 274877906944 549755813888 1099511627776 2199023255552");

    auto ckehrmd = CatalogueSet(1);
    auto loaded = Set::FromJson(ckehrmd->ToJson());
    EXPECT_EQ(loaded->phonicsSerialized, "64 128 256 512 1024 2048");
    std::vector<std::string> names;
    for (const auto& id : loaded->phonics) names.push_back(id->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"ck", "e", "h", "r", "m", "d"}));
    EXPECT_EQ(loaded->id, SetId::ckehrmd);
}

TEST(SetTest, ShuffleGivesANewRecordWithTheSamePhonicsAndNoWords) {
    // A fixed seed makes the run repeatable. One shuffle may happen to return the original order,
    // so it is enough that one of the twenty differs.
    host::Random::Seed(3);
    auto satipn = CatalogueSet(0);
    satipn->words[0] = std::make_shared<Word>("sun", "sun", "", std::vector<std::string>{"s", "u", "n"});
    bool orderChanged = false;
    for (int attempt = 0; attempt < 20; ++attempt) {
        auto shuffled = satipn->ShuffleSet();
        ASSERT_NE(shuffled, satipn);
        EXPECT_EQ(shuffled->id, SetId::satipn);
        // 0x3F is 1 + 2 + 4 + 8 + 16 + 32, the six phonics of the set in whatever order.
        EXPECT_EQ(shuffled->Phonics().Value(), 0x3F);
        for (const auto& word : shuffled->words) EXPECT_FALSE(word);
        orderChanged |= shuffled->phonics != satipn->phonics;
    }
    EXPECT_TRUE(orderChanged);
    EXPECT_EQ(satipn->phonics[0]->Name(), "s") << "the original keeps its order";
    EXPECT_TRUE(satipn->words[0]);
}

TEST(SetTest, WordsAreLoadedOnlyWhenEverySlotHasAPicture) {
    Set set;
    EXPECT_FALSE(set.WordsLoaded()) << "six empty slots";
    for (auto& word : set.words) {
        word = std::make_shared<Word>();
        word->illustration = host::Picture::Create(2, 2);
    }
    EXPECT_TRUE(set.WordsLoaded());
    set.words[3] = nullptr;
    EXPECT_FALSE(set.WordsLoaded());
    // An empty list has no slot without a picture, yet it must not count as loaded.
    set.words.clear();
    EXPECT_FALSE(set.WordsLoaded());
}

}  // namespace
