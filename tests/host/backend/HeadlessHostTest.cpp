#include "host/backend/HeadlessHost.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct FramesCase {
    double seconds;
    long long frames;
};

class FramesInTest : public ::testing::TestWithParam<FramesCase> {};

// A long run must not wrap around into a short one (it once came out as no frames at all).
TEST_P(FramesInTest, CountsTheFramesOfARun) {
    host::HeadlessHost host;
    EXPECT_EQ(host.FramesIn(GetParam().seconds), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(Runs, FramesInTest,
                         ::testing::Values(FramesCase{1.0, 60}, FramesCase{0.5, 30}, FramesCase{0, 0},
                                           FramesCase{-3, 0}, FramesCase{86400, 5184000},
                                           FramesCase{1e10, 600000000000LL}, FramesCase{1e300, 1000000000000000LL},
                                           FramesCase{std::numeric_limits<double>::infinity(), 0},
                                           FramesCase{std::numeric_limits<double>::quiet_NaN(), 0}));

}  // namespace
