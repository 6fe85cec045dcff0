/*
 * Converts the rate or channel count of interleaved samples, with no state kept between calls.
 * Input that needs no conversion is returned as a copy; otherwise a trailing partial frame is
 * dropped.
 */
#include "host/audio/Resample.h"

#include <cstddef>

namespace host {

std::vector<float> Resample(const std::vector<float>& samples, int channels, int fromRate, int toRate) {
    if (channels < 1 || fromRate < 1 || toRate < 1 || fromRate == toRate) return samples;
    const size_t inFrames = samples.size() / channels;
    if (inFrames == 0) return {};
    // The length is rounded down: 3 frames from 44100 to 22050 Hz make 1 frame, not 1.5.
    const auto outFrames = static_cast<size_t>(static_cast<double>(inFrames) * toRate / fromRate);
    std::vector<float> out(outFrames * channels);
    const double step = static_cast<double>(fromRate) / toRate;
    for (size_t k = 0; k < outFrames; ++k) {
        double position = k * step;
        auto frame = static_cast<size_t>(position);
        // When upsampling, positions can fall after the last input frame, which is then held: 2
        // frames at a doubled rate are read at 0, 0.5, 1 and 1.5, and the last two give the same
        // value.
        size_t next = frame + 1 < inFrames ? frame + 1 : frame;
        auto frac = static_cast<float>(position - static_cast<double>(frame));
        for (int c = 0; c < channels; ++c) {
            float a = samples[frame * channels + c];
            float b = samples[next * channels + c];
            out[k * channels + c] = a + (b - a) * frac;
        }
    }
    return out;
}

std::vector<float> MixToMono(const std::vector<float>& samples, int channels) {
    if (channels <= 1) return samples;
    std::vector<float> out(samples.size() / channels);
    for (size_t k = 0; k < out.size(); ++k) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) sum += samples[k * channels + c];
        out[k] = sum / channels;
    }
    return out;
}

}  // namespace host
