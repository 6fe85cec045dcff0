#include "scorer/SpeechGate.h"

#include <algorithm>
#include <cmath>

namespace zibbo::services {
namespace {

constexpr size_t kFrameSamples = SpeechGate::kFrameSamples;

constexpr size_t kMarginSamples = 4000;  // 0.25 s kept around the speech
constexpr double kAboveFloorDb = 10.0;
constexpr size_t kMinLoudFrames = 3;  // 75 ms: a quick "t" is a sound too
constexpr double kFloorPercentile = 0.10;
// Uploads are trimmed of silence before they are sent, so a clip may hold no quiet frames of its own;
// the floor is then a quiet room's level (about -50 dBFS).
constexpr double kQuietRoomDb = 40.0;
// Speech rises and falls; a clip whose frames all lie this close together is a steady noise.
constexpr double kMinSpreadDb = 5.0;
// A clip has a floor of its own, however loud, when this share of its frames lies this close to its quiet
// level: the room's steady noise around a word. A clip trimmed to the word has none.
constexpr double kSteadyPercentile = 0.3;
constexpr double kSteadySpreadDb = 3.0;

std::vector<double> FrameEnergiesDb(const std::vector<int16_t>& pcm) {
    std::vector<double> energies;
    for (size_t start = 0; start + kFrameSamples <= pcm.size(); start += kFrameSamples) {
        double sum = 0;
        for (size_t i = start; i < start + kFrameSamples; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
        // +1 keeps digital silence finite.
        energies.push_back(10.0 * std::log10(sum / kFrameSamples + 1.0));
    }
    return energies;
}

double Percentile(std::vector<double> values, double fraction) {
    const auto nth = values.begin() + static_cast<std::ptrdiff_t>(fraction * (values.size() - 1));
    std::nth_element(values.begin(), nth, values.end());
    return *nth;
}

struct Frames {
    size_t count = 0;
    size_t first = 0;
    size_t last = 0;
};

Frames FramesAbove(const std::vector<double>& energies, double threshold) {
    Frames frames;
    for (size_t i = 0; i < energies.size(); ++i) {
        if (energies[i] <= threshold) continue;
        if (frames.count++ == 0) frames.first = i;
        frames.last = i;
    }
    return frames;
}

// The level the room alone reaches: the clip's steady floor where it has one, else at most a quiet room's.
double Floor(const std::vector<double>& energies) {
    const double quiet = Percentile(energies, kFloorPercentile);
    const bool steady = Percentile(energies, kSteadyPercentile) - quiet < kSteadySpreadDb;
    return steady ? quiet : std::min(quiet, kQuietRoomDb);
}

}  // namespace

bool SpeechGate::Span::LoudWithin(size_t from, size_t to) const {
    for (size_t frame = from / kFrameSamples; frame < loud.size() && frame * kFrameSamples < to; ++frame)
        if (loud[frame]) return true;
    return false;
}

SpeechGate::Span SpeechGate::Find(const std::vector<int16_t>& pcm) {
    const std::vector<double> energies = FrameEnergiesDb(pcm);
    if (energies.size() < kMinLoudFrames) return {};
    const auto [quietest, loudest] = std::minmax_element(energies.begin(), energies.end());
    if (*loudest - *quietest < kMinSpreadDb) return {};
    const double threshold = std::min(Percentile(energies, kFloorPercentile), kQuietRoomDb) + kAboveFloorDb;

    const auto [loud, first, last] = FramesAbove(energies, threshold);
    if (loud < kMinLoudFrames) return {};
    const size_t begin = first * kFrameSamples;
    const size_t end = (last + 1) * kFrameSamples;
    Span span{true,
              begin > kMarginSamples ? begin - kMarginSamples : 0,
              std::min(pcm.size(), end + kMarginSamples),
              begin,
              end,
              {}};
    // The core is what stands above the room's own floor: in a noisy room the noise between and around the
    // sounds is the room's, not the word's.
    const double coreThreshold = Floor(energies) + kAboveFloorDb;
    const Frames core = FramesAbove(energies, coreThreshold);
    span.coreBegin = core.first * kFrameSamples;
    span.coreEnd = (core.last + 1) * kFrameSamples;
    for (double energy : energies) span.loud.push_back(energy > coreThreshold);
    return span;
}

}  // namespace zibbo::services
