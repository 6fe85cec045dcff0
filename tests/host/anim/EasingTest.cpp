/*
 * Checks that easing curves are found by name and map progress from 0 to 1 onto the right shape,
 * including curves that leave that range on the way.
 */
#include <gtest/gtest.h>

#include "host/anim/Easing.h"

namespace {

using Kind = host::Easing::Kind;

TEST(Easing, EveryCurveStartsAtTheOldValueAndEndsAtTheKey) {
    for (const char* name : {"linear", "in", "out", "inOut", "backIn", "backOut", "backInOut", "bounceOut", "step"}) {
        const auto kind = host::Easing::Parse(name);
        // Must stop here on failure, because the result is dereferenced below.
        ASSERT_TRUE(kind) << name;
        EXPECT_NEAR(host::Easing::Apply(*kind, 0), 0, 1e-6) << name;
        EXPECT_NEAR(host::Easing::Apply(*kind, 1), 1, 1e-6) << name;
    }
    // An unknown name gives an empty result, not a default curve.
    EXPECT_FALSE(host::Easing::Parse("wobbly"));
}

TEST(Easing, CurvesHaveTheirShape) {
    EXPECT_LT(host::Easing::Apply(Kind::BackIn, 0.2f), 0) << "anticipation pulls back first";
    EXPECT_GT(host::Easing::Apply(Kind::BackOut, 0.8f), 1) << "overshoot goes past the key";
    EXPECT_NEAR(host::Easing::Apply(Kind::InOut, 0.5f), 0.5f, 1e-6);
    EXPECT_LT(host::Easing::Apply(Kind::InOut, 0.1f), 0.1f) << "eased in: slow at the start";
    EXPECT_GT(host::Easing::Apply(Kind::Out, 0.1f), 0.1f) << "eased out: fast at the start";
    EXPECT_EQ(host::Easing::Apply(Kind::Step, 0.99f), 0) << "a step holds until its key";
    // 0.36364 is about 1 / 2.75, where the usual bounce curve first reaches 1.
    EXPECT_NEAR(host::Easing::Apply(Kind::BounceOut, 0.36364f), 1, 1e-3) << "the first landing";
}

}  // namespace
