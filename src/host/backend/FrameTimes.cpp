/*
 * Collects frame durations and sums them up in one line of text. Scene-loading frames count
 * towards the total and the mean, but have their own maximum and are never stalls.
 */
#include "host/backend/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

std::string Milliseconds(double seconds) {
    return std::to_string(std::lround(seconds * 1000)) + " ms";
}

}  // namespace

void FrameTimes::Add(double seconds, bool loadingScene) {
    ++frames;
    total += seconds;
    if (loadingScene) {
        longestLoading = std::max(longestLoading, seconds);
        return;
    }
    longest = std::max(longest, seconds);
    if (seconds > Stall) ++stalls;
}

std::string FrameTimes::Summary() const {
    // Before the first frame the mean is given as 0, avoiding a division by zero.
    return std::to_string(frames) + " frames, " + std::to_string(stalls) + " over " + Milliseconds(Stall) +
           " outside scene loads (longest " + Milliseconds(longest) + ", at a scene load " +
           Milliseconds(longestLoading) + ", mean " + Milliseconds(frames > 0 ? total / frames : 0) + ")";
}

}  // namespace host
