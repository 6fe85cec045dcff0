/*
 * Checks that a seed fixes the sequence that follows it, and that draws keep the lower bound in
 * and the upper bound out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/util/Random.h"

namespace {

using host::Random;

std::vector<int> Draw(int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(Random::Range(0, 1000));
    return values;
}

TEST(RandomTest, SeedRepeatsTheSequence) {
    Random::Seed(1234);
    auto first = Draw(20);
    Random::Seed(1234);
    EXPECT_EQ(Draw(20), first);
    Random::Seed(1235);
    EXPECT_NE(Draw(20), first);
}

TEST(RandomTest, RangesStayInBounds) {
    Random::Seed(7);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An upper bound below or equal to the lower one yields the lower one.
    EXPECT_EQ(Random::Range(5, 2), 5);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int value = Random::Range(-2, 3);
        ASSERT_GE(value, -2);
        ASSERT_LT(value, 3);
        // Range(-2, 3) can give -2 to 2, so both ends must turn up.
        sawLow |= value == -2;
        sawHigh |= value == 2;
        float unit = Random::Value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LT(unit, 1.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
}

}  // namespace
