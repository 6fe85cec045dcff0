/*
 * Makes white, pink or brown noise as 16-bit samples, alone or added to speech at a chosen
 * distance below it. Raw draws the noise at whatever level its colour happens to give; Scaled then
 * measures that level, applies the gain needed to hit the target and adds the speech, if there is
 * any. For a mix, the target comes from the loud part of the speech.
 */
#include "ColouredNoise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace zibbo::tools {
namespace {

// The 400-sample frames in SpeechRms are 25 ms at this rate, so the two must change together.
constexpr int kRate = 16000;

// Paul Kellet's filter: white noise through a bank of one-pole filters approximates a 1/f spectrum.
class PinkFilter {
  public:
    double operator()(double white) {
        constexpr std::array<double, 6> poles = {0.99886, 0.99332, 0.96900, 0.86650, 0.55000, -0.7616};
        constexpr std::array<double, 6> gains = {0.0555179, 0.0750759, 0.1538520, 0.3104856, 0.5329522, -0.0168980};
        double sum = 0;
        for (size_t i = 0; i < state.size(); ++i) {
            state[i] = poles[i] * state[i] + gains[i] * white;
            sum += state[i];
        }
        const double out = sum + last + white * 0.5362;
        // Kept for the next call, so it must be set after `out` has used the previous value.
        // Samples have to go through one filter in order.
        last = white * 0.115926;
        return out;
    }

  private:
    std::array<double, 6> state{};
    double last = 0;
};

std::vector<double> Raw(NoiseColour colour, size_t count, unsigned seed) {
    std::mt19937 engine(seed);
    std::normal_distribution<double> white(0.0, 1.0);
    PinkFilter pink;
    double brown = 0;
    std::vector<double> noise(count);
    for (double& sample : noise) {
        const double w = white(engine);
        if (colour == NoiseColour::White) sample = w;
        if (colour == NoiseColour::Pink) sample = pink(w);
        // Integrated white noise, with a slight leak so it does not wander off.
        if (colour == NoiseColour::Brown) sample = brown = 0.998 * brown + w;
    }
    // Levels differ by colour: the leaky sum settles at a spread of about 15.8, against 1 for
    // white, so callers must rescale.
    return noise;
}

double Rms(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) sum += v * v;
    return values.empty() ? 0 : std::sqrt(sum / static_cast<double>(values.size()));
}

// The level of the louder half of 25 ms frames: the speech, not the pauses around it.
double SpeechRms(const std::vector<int16_t>& pcm) {
    std::vector<double> frames;
    // A tail shorter than 400 samples is dropped. Speech with no full frame yields level 0, and
    // the mix then gets no noise.
    for (size_t at = 0; at + 400 <= pcm.size(); at += 400) {
        double sum = 0;
        for (size_t i = at; i < at + 400; ++i) sum += static_cast<double>(pcm[i]) * pcm[i];
        frames.push_back(sum / 400);
    }
    if (frames.empty()) return 0;
    std::sort(frames.begin(), frames.end());
    double sum = 0;
    // With an odd count the middle frame joins the louder half: five frames average the last
    // three.
    for (size_t i = frames.size() / 2; i < frames.size(); ++i) sum += frames[i];
    return std::sqrt(sum / static_cast<double>(frames.size() - frames.size() / 2)) / 32768.0;
}

std::vector<int16_t> Scaled(const std::vector<double>& noise, double rms, const std::vector<int16_t>& base) {
    // The floor avoids dividing by zero when the noise is empty or silent.
    const double gain = rms * 32768.0 / std::max(Rms(noise), 1e-12);
    std::vector<int16_t> out(noise.size());
    for (size_t i = 0; i < noise.size(); ++i) {
        const double speech = i < base.size() ? base[i] : 0.0;
        // Clamped before narrowing, as 32800 would otherwise wrap round to -32736.
        out[i] = static_cast<int16_t>(std::clamp(std::lround(speech + gain * noise[i]), -32768L, 32767L));
    }
    return out;
}

}  // namespace

std::string_view ColouredNoise::Name(NoiseColour colour) {
    switch (colour) {
        case NoiseColour::White:
            return "white";
        case NoiseColour::Pink:
            return "pink";
        case NoiseColour::Brown:
            return "brown";
    }
    return "";
}

std::vector<int16_t> ColouredNoise::Make(NoiseColour colour, double seconds, double rms, unsigned seed) {
    return Scaled(Raw(colour, static_cast<size_t>(seconds * kRate), seed), rms, {});
}

std::vector<int16_t> ColouredNoise::Mixed(const std::vector<int16_t>& speech, NoiseColour colour, double snrDb,
                                          unsigned seed) {
    // 20 dB gives a tenth of the speech's amplitude; a negative value makes the noise louder than
    // the speech.
    const double rms = SpeechRms(speech) * std::pow(10.0, -snrDb / 20.0);
    return Scaled(Raw(colour, speech.size(), seed), rms, speech);
}

}  // namespace zibbo::tools
