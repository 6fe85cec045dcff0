/*
 * Checks how a word's spelling is judged against a phonic's card: whether the card's letters stand
 * in it as a spelling of their own, and how that and the word's length give a rank, with 0 the
 * best.
 */
#include <gtest/gtest.h>

#include <string>

#include "spelling/CardSpelling.h"

namespace {

TEST(CardSpellingTest, AWordShowsTheCardsLettersOnlyAsASpellingOfTheirOwn) {
    struct Case {
        std::string word;
        std::string phonic;
        bool shows;
    };
    // Labels are turned into card letters before the search: "ooo" is found in "moon" although the
    // word has only two, and "thh" in "feather".
    const Case cases[] = {
        {"corn", "or", true},     {"door", "or", false},                           // "oor"
        {"car", "ar", true},      {"heart", "ar", false},                          // "ear"
        {"bed", "e", true},       {"bread", "e", false},                           // "ea"
        {"sun", "u", true},       {"mother", "u", false}, {"tongue", "u", false},  // "ue" after ng
        {"queen", "ee", true},    {"squid", "i", true},                            // the u after q is a consonant
        {"squid", "qu", true},    {"blue", "ue", true},   {"cube", "ue", false},  {"moon", "ooo", true},
        {"feather", "thh", true}, {"duck", "ck", true},   {"cat", "ck", false},   {"CORN", "or", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CardSpelling::Shows(c.word, CardSpelling::Letters(c.phonic)), c.shows) << c.word << " / " << c.phonic;
    }
}

TEST(CardSpellingTest, ShortWordsThatShowTheLettersRankFirstThenLongerOnesThenTheRest) {
    EXPECT_EQ(CardSpelling::Rank("corn", "or"), 0);
    EXPECT_EQ(CardSpelling::Rank("popcorn", "or"), 1);
    EXPECT_EQ(CardSpelling::Rank("ball", "or"), 2);
    EXPECT_EQ(CardSpelling::Rank("dinosaur", "or"), CardSpelling::lastRank);
    // With the hyphen counted this would be five characters; the letters alone make four, as in
    // "corn".
    EXPECT_EQ(CardSpelling::Rank("yo-yo", "y"), 0) << "only letters count towards the length";
}

}  // namespace
