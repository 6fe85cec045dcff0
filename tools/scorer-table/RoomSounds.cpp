/*
 * Builds everyday room noises as 16-bit samples at 16 kHz. Coughs and breaths are pink noise,
 * filtered and shaped by an envelope; knocks are decaying sines, and the hum is mains-like
 * harmonics over faint noise. ToPcm scales each finished sound to the requested RMS, so the levels
 * used before it matter only relative to one another. That RMS covers the whole clip, pauses
 * included.
 */
#include "RoomSounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "ColouredNoise.h"

namespace zibbo::tools {
namespace {

constexpr double kRate = 16000;
constexpr double kTwoPi = 2 * std::numbers::pi;

std::vector<int16_t> ToPcm(const std::vector<double>& sound, double rms) {
    double sum = 0;
    for (double v : sound) sum += v * v;
    // Brings the measured RMS to the wanted one: 0.1 wanted and 1000 measured gives 3276.8 / 1000
    // = 3.28. The floor avoids a division by zero for pure silence, and peaks beyond the 16-bit
    // range are clipped below.
    const double gain = rms * 32768.0 / std::max(std::sqrt(sum / static_cast<double>(sound.size())), 1e-12);
    std::vector<int16_t> pcm(sound.size());
    for (size_t i = 0; i < sound.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::clamp(std::lround(gain * sound[i]), -32768L, 32767L));
    return pcm;
}

std::vector<double> ToDouble(const std::vector<int16_t>& pcm) {
    // Values stay in sample units, up to 32768, and are not scaled to 1.
    return {pcm.begin(), pcm.end()};
}

// A one-pole high-pass: takes the rumble out of noise meant to come from a mouth.
void HighPass(std::vector<double>& sound, double cutoffHz) {
    // A higher cutoff makes the average forget faster: 200 Hz keeps 0.925 of it per sample, 500 Hz
    // only 0.822.
    const double keep = std::exp(-kTwoPi * cutoffHz / kRate);
    double low = 0;
    for (double& v : sound) {
        low = keep * low + (1 - keep) * v;
        v -= low;
    }
}

}  // namespace

std::vector<int16_t> RoomSounds::Cough(double rms, unsigned seed) {
    std::vector<double> sound = ToDouble(ColouredNoise::Make(NoiseColour::Pink, 0.35, 0.1, seed));
    HighPass(sound, 200);
    for (size_t i = 0; i < sound.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // A 5 ms attack, the burst's fast decay, then a slower, quieter tail; a throaty rasp rides on it.
        const double envelope = std::min(1.0, t / 0.005) * (std::exp(-t / 0.04) + 0.3 * std::exp(-t / 0.15));
        // The rasp swings the level between 0.5 and 1.5 times the envelope, 140 times a second.
        sound[i] *= envelope * (1 + 0.5 * std::sin(kTwoPi * 140 * t));
    }
    return ToPcm(sound, rms);
}

std::vector<int16_t> RoomSounds::Breath(double rms, unsigned seed) {
    std::vector<double> sound = ToDouble(ColouredNoise::Make(NoiseColour::Pink, 0.6, 0.1, seed));
    HighPass(sound, 500);
    // Half a sine wave: silent at the start, loudest midway, fading out again.
    for (size_t i = 0; i < sound.size(); ++i)
        sound[i] *= std::sin(std::numbers::pi * static_cast<double>(i) / static_cast<double>(sound.size()));
    return ToPcm(sound, rms);
}

std::vector<int16_t> RoomSounds::Knocks(double rms) {
    // Knocks start at samples 0, 4000 and 8000 and last 1600 each, so the last ends at 9600,
    // inside these 12000.
    std::vector<double> sound(static_cast<size_t>(0.75 * kRate), 0.0);
    for (int knock = 0; knock < 3; ++knock)
        for (size_t i = 0; i < static_cast<size_t>(0.1 * kRate); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // The wood's low thud and its brighter ring, both dying within a few tens of milliseconds.
            sound[static_cast<size_t>(knock * 0.25 * kRate) + i] +=
                std::exp(-t / 0.015) * (std::sin(kTwoPi * 160 * t) + 0.5 * std::sin(kTwoPi * 950 * t));
        }
    return ToPcm(sound, rms);
}

std::vector<int16_t> RoomSounds::Hum(double seconds, double rms, unsigned seed) {
    std::vector<double> sound = ToDouble(ColouredNoise::Make(NoiseColour::Pink, seconds, 0.05, seed));
    for (size_t i = 0; i < sound.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // 50, 100, 150 and 200 Hz at 3000, 1500, 1000 and 750, in the same sample units as the
        // noise beneath.
        for (int harmonic = 1; harmonic <= 4; ++harmonic)
            sound[i] += 3000.0 / harmonic * std::sin(kTwoPi * 50 * harmonic * t);
    }
    return ToPcm(sound, rms);
}

}  // namespace zibbo::tools
