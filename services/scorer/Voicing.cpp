#include "scorer/Voicing.h"

#include <algorithm>
#include <array>

namespace zibbo::services {
namespace {

constexpr size_t kWindow = 400;  // 25 ms
constexpr size_t kHop = 160;     // 10 ms
// Periods from 2 ms to 20 ms: pitches from 50 Hz (a deep voice) to 500 Hz (a small child's squeal).
constexpr size_t kShortestPeriod = 32;
constexpr size_t kLongestPeriod = 320;
// YIN's normalised difference at the period; voiced frames lie near 0, noise near 1 but now and then dips
// as low for a frame or two, which is why the voice must hold for several frames in a row.
constexpr double kVoicedBelow = 0.35;

bool IsVoiced(const int16_t* window) {
    std::array<double, kLongestPeriod + 1> difference{};
    for (size_t lag = 1; lag <= kLongestPeriod; ++lag) {
        double sum = 0;
        for (size_t i = 0; i < kWindow; ++i) {
            const double step = static_cast<double>(window[i]) - window[i + lag];
            sum += step * step;
        }
        difference[lag] = sum;
    }
    double running = 0;
    for (size_t lag = 1; lag <= kLongestPeriod; ++lag) {
        running += difference[lag];
        if (lag >= kShortestPeriod && running > 0 &&
            difference[lag] * static_cast<double>(lag) / running < kVoicedBelow)
            return true;
    }
    return false;
}

}  // namespace

bool Voicing::Heard(const std::vector<int16_t>& pcm, size_t begin, size_t end, int frames) {
    end = std::min(end, pcm.size());
    int inRow = 0;
    // Speech stops early: it is only noise that is searched to the end.
    for (size_t at = begin; at + kWindow + kLongestPeriod <= end && inRow < frames; at += kHop)
        inRow = IsVoiced(&pcm[at]) ? inRow + 1 : 0;
    return inRow >= frames;
}

}  // namespace zibbo::services
