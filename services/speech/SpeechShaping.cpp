/*
 * Trims silence from speech samples, brings them to a set level, joins phrases and converts them
 * to 16-bit. Trim and Normalise share one test for sound: the level is measured in short frames,
 * and a frame counts when it lies above a threshold derived from the loudest one. Pauses therefore
 * neither survive at the ends nor pull down the measured speech level. The methods work only on
 * their arguments and keep no state between calls.
 */
#include "speech/SpeechShaping.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zibbo::services {
namespace {

constexpr float frameSeconds = 0.01f;
// A frame sounds when it is within this many dB of the loudest frame, and above the floor: synthesis
// leaves a faint hiss in its pauses that must not count as sound.
constexpr float soundRangeDb = 40.0f;
constexpr float soundFloorDb = -58.0f;
// Consonant releases and vowel tails fade below the frame threshold, so some room is kept after it.
constexpr float marginBeforeSeconds = 0.02f;
constexpr float marginAfterSeconds = 0.06f;
constexpr float fadeInSeconds = 0.01f;
constexpr float fadeOutSeconds = 0.03f;

// Takes power, hence the factor 10, while Gain divides by 20 because it scales amplitude. Silence
// gets a finite -200, as the logarithm of zero has no finite value.
float Db(double power) {
    return power > 0 ? static_cast<float>(10.0 * std::log10(power)) : -200.0f;
}

float Gain(float db) {
    return std::pow(10.0f, db / 20.0f);
}

// At 16000 Hz a frame is 160 samples. The minimum of 1 matters because FrameLevels steps by this
// length and would never end with 0.
size_t FrameLength(int sampleRate) {
    return std::max<size_t>(1, static_cast<size_t>(static_cast<float>(sampleRate) * frameSeconds));
}

// Mean power of each whole or final partial frame, in dB.
std::vector<float> FrameLevels(const std::vector<float>& samples, size_t frame) {
    std::vector<float> levels;
    for (size_t at = 0; at < samples.size(); at += frame) {
        const size_t end = std::min(samples.size(), at + frame);
        double power = 0;
        for (size_t i = at; i < end; ++i) power += static_cast<double>(samples[i]) * samples[i];
        levels.push_back(Db(power / static_cast<double>(end - at)));
    }
    return levels;
}

// Needs at least one level; both callers return early on empty samples. A loudest frame of -15 dB
// gives -55, while one of -30 would give -70 and is raised to the floor of -58.
float SoundThreshold(const std::vector<float>& levels) {
    return std::max(*std::max_element(levels.begin(), levels.end()) - soundRangeDb, soundFloorDb);
}

size_t Samples(float seconds, int sampleRate) {
    return static_cast<size_t>(seconds * static_cast<float>(sampleRate));
}

}  // namespace

std::vector<float> SpeechShaping::Trim(const std::vector<float>& samples, int sampleRate) {
    if (samples.empty()) return {};
    const size_t frame = FrameLength(sampleRate);
    const auto levels = FrameLevels(samples, frame);
    const float threshold = SoundThreshold(levels);
    const auto sounds = [threshold](float level) { return level > threshold; };
    const auto first = std::find_if(levels.begin(), levels.end(), sounds);
    // Reached when no frame rises above the floor.
    if (first == levels.end()) return {};
    // The base of a reverse iterator lies one past its element, so this is an exclusive end. With
    // sound in frames 3 to 6, first is 3 and last is 7, which at 160 samples a frame means 480 to
    // 1120.
    const auto last = std::find_if(levels.rbegin(), levels.rend(), sounds).base();

    const size_t soundStart = static_cast<size_t>(first - levels.begin()) * frame;
    const size_t soundEnd = std::min(samples.size(), static_cast<size_t>(last - levels.begin()) * frame);
    // Subtracting at most soundStart keeps the unsigned value from wrapping when the sound begins
    // inside the margin.
    const size_t start = soundStart - std::min(soundStart, Samples(marginBeforeSeconds, sampleRate));
    const size_t end = std::min(samples.size(), soundEnd + Samples(marginAfterSeconds, sampleRate));
    std::vector<float> trimmed(samples.begin() + static_cast<std::ptrdiff_t>(start),
                               samples.begin() + static_cast<std::ptrdiff_t>(end));
    // The fades are shorter than the margins, so they spare the sounding frames unless the
    // recording itself starts or ends too close to them.
    FadeEnds(trimmed, sampleRate);
    return trimmed;
}

void SpeechShaping::FadeEnds(std::vector<float>& samples, int sampleRate) {
    // Raised-cosine ramps: no corner at either end of the ramp to be heard as a tick.
    const auto ramp = [](size_t i, size_t length) {
        return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(length));
    };
    const size_t in = std::min(samples.size(), Samples(fadeInSeconds, sampleRate));
    const size_t out = std::min(samples.size(), Samples(fadeOutSeconds, sampleRate));
    // The ramp starts at 0, so the outermost sample at either end becomes silent. In a very short
    // clip the two ramps overlap and multiply.
    for (size_t i = 0; i < in; ++i) samples[i] *= ramp(i, in);
    for (size_t i = 0; i < out; ++i) samples[samples.size() - 1 - i] *= ramp(i, out);
}

void SpeechShaping::Normalise(std::vector<float>& samples, int sampleRate, const Loudness& loudness) {
    if (samples.empty()) return;
    const auto levels = FrameLevels(samples, FrameLength(sampleRate));
    const float threshold = SoundThreshold(levels);
    double power = 0;
    int sounding = 0;
    for (float level : levels) {
        if (level <= threshold) continue;
        // Averages power, not decibels: frames at -10 and -20 dB give about -12.6, not -15.
        power += std::pow(10.0, level / 10.0);
        ++sounding;
    }
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    if (sounding == 0 || peak == 0) return;
    const float speechDb = Db(power / sounding);
    // The smaller gain wins, so the peak limit overrides the speech level. With targets of -18 and
    // -1 dB, speech at -30 dB asks for about 3.98, but a peak of 0.5 allows only about 1.78.
    const float gain = std::min(Gain(loudness.speechRmsDb - speechDb), Gain(loudness.peakDb) / peak);
    for (float& s : samples) s *= gain;
}

std::vector<float> SpeechShaping::Join(const std::vector<std::vector<float>>& phrases, int sampleRate,
                                       float pauseSeconds) {
    std::vector<float> joined;
    for (const auto& phrase : phrases) {
        // Empty phrases at the start add no pause, but a later empty one still does.
        if (!joined.empty()) joined.insert(joined.end(), Samples(pauseSeconds, sampleRate), 0.0f);
        joined.insert(joined.end(), phrase.begin(), phrase.end());
    }
    return joined;
}

std::vector<int16_t> SpeechShaping::ToPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> pcm;
    pcm.reserve(samples.size());
    // Clamping first keeps louder samples from overflowing 16 bits; the results run from -32767 to
    // 32767.
    for (float s : samples) pcm.push_back(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
    return pcm;
}

}  // namespace zibbo::services
