#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "scorer/Confusions.h"

using zibbo::services::Confusions;
using zibbo::services::Pronunciation;

namespace {

bool Contains(const std::vector<Pronunciation>& all, const Pronunciation& one) {
    return std::find(all.begin(), all.end(), one) != all.end();
}

TEST(ScorerConfusionsTest, NearMissesSwapOnePhoneWithinItsGroup) {
    const std::vector<Pronunciation> cat = {{"K", "AE", "T"}};
    const std::vector<Pronunciation> misses = Confusions::Of(cat);
    const struct {
        Pronunciation said;
        bool nearMiss;
    } cases[] = {
        {{"K", "AE", "P"}, true},   // cap: place of the final stop
        {{"G", "AE", "T"}, true},   // voicing
        {{"K", "EH", "T"}, true},   // one vowel for another
        {{"K", "AE", "T"}, false},  // the word itself
        {{"K", "AE", "S"}, false},  // a stop for a fricative is a different word, not a slip
        {{"D", "AO", "G"}, false},  // more than one phone away
    };
    for (const auto& c : cases) EXPECT_EQ(Contains(misses, c.said), c.nearMiss) << c.said[0] << c.said[1] << c.said[2];
    std::vector<Pronunciation> sorted = misses;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a near miss is listed twice";
}

TEST(ScorerConfusionsTest, AnAlternativeIsNeverItsOwnNearMiss) {
    const std::vector<Pronunciation> t = {{"T"}, {"T", "AH"}};
    const std::vector<Pronunciation> misses = Confusions::Of(t);
    EXPECT_TRUE(Contains(misses, {"D"}));
    EXPECT_TRUE(Contains(misses, {"T", "EH"}));
    EXPECT_FALSE(Contains(misses, {"T"}));
    EXPECT_FALSE(Contains(misses, {"T", "AH"}));
}

TEST(ScorerConfusionsTest, AccentVowelsStandForEachOther) {
    const std::vector<Pronunciation> dog = Confusions::WithAccents({{"D", "AO", "G"}});
    EXPECT_EQ(dog, (std::vector<Pronunciation>{{"D", "AO", "G"}, {"D", "AA", "G"}}));
    // "hat" has no such vowel: a US "hot" stays a different word.
    EXPECT_EQ(Confusions::WithAccents({{"HH", "AE", "T"}}).size(), 1u);
}

}  // namespace
