#pragma once

#include <vector>

namespace host {

// Linear-interpolation resampling of interleaved samples; good enough for speech and effects.
std::vector<float> Resample(const std::vector<float>& samples, int channels, int fromRate, int toRate);

// Averages interleaved channels down to one.
std::vector<float> MixToMono(const std::vector<float>& samples, int channels);

}  // namespace host
