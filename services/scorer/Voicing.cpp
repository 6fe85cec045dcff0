#include "scorer/Voicing.h"

#include <algorithm>
#include <array>

namespace zibbo::services {
namespace {

constexpr double kRate = 16000;
constexpr size_t kWindow = 400;  // 25 ms
constexpr size_t kHop = 160;     // 10 ms
// Periods from 2 ms to 12.5 ms: pitches from 80 Hz (a deep voice) to 500 Hz (a small child's squeal). Rumble
// repeats now and then at longer periods.
constexpr size_t kShortestPeriod = 32;
constexpr size_t kLongestPeriod = 200;
// YIN's normalised difference at the period; voiced frames lie near 0, noise near 1 but now and then dips
// as low for a frame or two, at a period of its own each time. A voice holds its pitch from frame to frame,
// so the voice must hold for several frames in a row at nearly one period: a short, breathy voiced stop
// (a "d") stays above the stricter line noise would need alone.
constexpr double kVoicedBelow = 0.45;
// The most a voice's period moves between frames 10 ms apart (a fifth of it is about three semitones).
constexpr double kPeriodDrift = 1.2;

// The frame's period in samples, or 0 when it does not repeat.
size_t PeriodOf(const int16_t* window) {
    std::array<double, kLongestPeriod + 2> normalised{};
    double running = 0;
    for (size_t lag = 1; lag <= kLongestPeriod + 1; ++lag) {
        double sum = 0;
        for (size_t i = 0; i < kWindow; ++i) {
            const double step = static_cast<double>(window[i]) - window[i + lag];
            sum += step * step;
        }
        running += sum;
        normalised[lag] = running > 0 ? sum * static_cast<double>(lag) / running : 1.0;
    }
    // The first dip under the line, followed to its lowest point.
    for (size_t lag = kShortestPeriod; lag <= kLongestPeriod; ++lag) {
        if (normalised[lag] >= kVoicedBelow) continue;
        while (lag < kLongestPeriod && normalised[lag + 1] < normalised[lag]) ++lag;
        return lag;
    }
    return 0;
}

bool HeldPitch(size_t period, size_t previous) {
    return previous != 0 && static_cast<double>(std::max(period, previous)) <=
                                kPeriodDrift * static_cast<double>(std::min(period, previous));
}

}  // namespace

bool Voicing::Heard(const std::vector<int16_t>& pcm, size_t begin, size_t end, int frames) {
    end = std::min(end, pcm.size());
    int inRow = 0;
    size_t previous = 0;
    // Speech stops early: it is only noise that is searched to the end.
    for (size_t at = begin; at + kWindow + kLongestPeriod + 1 <= end && inRow < frames; at += kHop) {
        const size_t period = PeriodOf(&pcm[at]);
        inRow = period == 0 ? 0 : HeldPitch(period, previous) ? inRow + 1 : 1;
        previous = period;
    }
    return inRow >= frames;
}

std::vector<size_t> Voicing::Periods(const std::vector<int16_t>& pcm, size_t begin, size_t end) {
    end = std::min(end, pcm.size());
    std::vector<size_t> periods;
    for (size_t at = begin; at + kWindow + kLongestPeriod + 1 <= end; at += kHop) periods.push_back(PeriodOf(&pcm[at]));
    return periods;
}

double Voicing::Pitch(const std::vector<int16_t>& pcm, size_t begin, size_t end) {
    return MedianPitch(Periods(pcm, begin, end));
}

double Voicing::MedianPitch(std::vector<size_t> periods) {
    std::erase(periods, 0);
    if (periods.empty()) return 0;
    std::nth_element(periods.begin(), periods.begin() + static_cast<std::ptrdiff_t>(periods.size() / 2), periods.end());
    return kRate / static_cast<double>(periods[periods.size() / 2]);
}

std::vector<bool> Voicing::Held(const std::vector<size_t>& periods) {
    std::vector<bool> held(periods.size(), false);
    for (size_t f = 1; f < periods.size(); ++f)
        if (periods[f] != 0 && HeldPitch(periods[f], periods[f - 1])) held[f] = held[f - 1] = true;
    return held;
}

}  // namespace zibbo::services
