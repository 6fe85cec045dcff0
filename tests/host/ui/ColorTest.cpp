#include <gtest/gtest.h>

#include "host/ui/Color.h"

using host::Color;

namespace {

struct ContrastCase {
    Color a, b;
    float ratio;
};

class ContrastCases : public ::testing::TestWithParam<ContrastCase> {};

// Reference figures as the WCAG formula gives them.
TEST_P(ContrastCases, MatchTheReferenceFigure) {
    const auto& c = GetParam();
    EXPECT_NEAR(Color::ContrastRatio(c.a, c.b), c.ratio, 0.01f);
    EXPECT_NEAR(Color::ContrastRatio(c.b, c.a), c.ratio, 0.01f);  // either way round
}

INSTANTIATE_TEST_SUITE_P(Color, ContrastCases,
                         ::testing::Values(ContrastCase{Color::Black(), Color::White(), 21.0f},
                                           ContrastCase{Color::White(), Color::White(), 1.0f},
                                           // The orange title word on cream that read too faintly.
                                           ContrastCase{Color::FromBytes(0xe0, 0x70, 0x1f),
                                                        Color::FromBytes(0xff, 0xf4, 0xd6), 2.95f},
                                           ContrastCase{Color::FromBytes(0x80, 0x80, 0x80), Color::White(), 3.95f}));

}  // namespace
