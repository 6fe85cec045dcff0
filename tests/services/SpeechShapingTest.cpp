/*
 * Checks the trimming, levelling and joining of speech clips on synthetic sound whose length and
 * level are known in advance. Tone stands for speech, Hiss for the noise in pauses, and Joined
 * strings them into clips; RmsDb and Peak then measure what SpeechShaping returns. Samples are
 * mono floats with full scale at 1.0, and levels are in dB relative to that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "speech/SpeechShaping.h"

using zibbo::services::Loudness;
using zibbo::services::SpeechShaping;

namespace {

constexpr int rate = 16000;

// The sine's RMS is its amplitude divided by √2, about 3 dB below its peak: amplitude 0.5 measures
// about -9 dB.
std::vector<float> Tone(float seconds, float amplitude) {
    std::vector<float> out(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = amplitude * std::sin(2.0f * std::numbers::pi_v<float> * 440.0f * static_cast<float>(i) / rate);
    }
    return out;
}

// The faint hiss a synthesiser leaves in its pauses (about -65 dB of full scale).
std::vector<float> Hiss(float seconds) {
    // The fixed seed gives the same noise on each run, so a result near a threshold cannot change
    // between runs.
    std::mt19937 engine(3);
    std::uniform_real_distribution<float> sample(-0.001f, 0.001f);
    std::vector<float> out(static_cast<size_t>(seconds * rate));
    for (auto& s : out) s = sample(engine);
    return out;
}

std::vector<float> Joined(std::initializer_list<std::vector<float>> parts) {
    std::vector<float> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Ten times the log of the mean square equals twenty times the log of the RMS. The samples must
// not be empty, or this divides zero by zero; pure silence gives minus infinity.
float RmsDb(const std::vector<float>& samples) {
    double power = 0;
    for (float s : samples) power += static_cast<double>(s) * s;
    return static_cast<float>(10.0 * std::log10(power / static_cast<double>(samples.size())));
}

float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    return peak;
}

TEST(SpeechShapingTest, TrimKeepsTheSoundWithShortMarginsAndFadesItsEnds) {
    const auto trimmed = SpeechShaping::Trim(Joined({Hiss(0.5f), Tone(0.4f, 0.3f), Hiss(0.7f)}), rate);
    // 0.4 s of sound, 20 ms before and 60 ms after, give or take the 10 ms frames the sound is found in.
    EXPECT_NEAR(static_cast<float>(trimmed.size()) / rate, 0.48f, 0.011f);
    // The fade-in starts at exactly zero, while the fade-out only has to come close to it on its
    // last sample.
    EXPECT_EQ(trimmed.front(), 0.0f);
    EXPECT_LT(std::abs(trimmed.back()), 1e-4f);
    EXPECT_NEAR(Peak(trimmed), 0.3f, 0.01f);
}

TEST(SpeechShapingTest, ClipsWithoutSoundTrimToNothing) {
    EXPECT_TRUE(SpeechShaping::Trim({}, rate).empty());
    EXPECT_TRUE(SpeechShaping::Trim(std::vector<float>(rate, 0.0f), rate).empty());
    // Hiss is not digital silence, so this passes only if sound is told from noise by a level
    // above the hiss.
    EXPECT_TRUE(SpeechShaping::Trim(Hiss(1.0f), rate).empty());
}

TEST(SpeechShapingTest, NormaliseBringsQuietAndLoudClipsToOneLevel) {
    for (float amplitude : {0.01f, 0.5f}) {
        // The tones start near -43 dB and -9 dB, so one needs about 25 dB of gain and the other 9
        // dB of cut. Averaging over the silent half as well would read 3 dB too low and leave the
        // tone near -15 dB, far outside the 0.2 dB tolerance.
        auto clip = Joined({Tone(0.5f, amplitude), std::vector<float>(rate / 2, 0.0f)});
        SpeechShaping::Normalise(clip, rate, Loudness{-18.0f, -1.0f});
        // The level of the sounding half, not of the whole clip with its pause.
        EXPECT_NEAR(RmsDb(std::vector<float>(clip.begin(), clip.begin() + rate / 2)), -18.0f, 0.2f) << amplitude;
    }
}

TEST(SpeechShapingTest, NormaliseNeverLiftsThePeakAboveItsCeiling) {
    // The long quiet part, near -37 dB, calls for a large gain, but the 10 ms burst already peaks
    // at 0.5. The ceiling of -1 dB is about 0.891, so the gain has to stop near 1.78 and the
    // target level is not reached.
    auto clip = Joined({Tone(0.5f, 0.02f), Tone(0.01f, 0.5f)});
    SpeechShaping::Normalise(clip, rate, Loudness{-18.0f, -1.0f});
    EXPECT_NEAR(Peak(clip), std::pow(10.0f, -1.0f / 20.0f), 0.01f);
}

TEST(SpeechShapingTest, JoinPutsThePauseBetweenPhrasesOnly) {
    const auto joined = SpeechShaping::Join({Tone(0.2f, 0.3f), Tone(0.3f, 0.3f)}, rate, 0.25f);
    EXPECT_EQ(joined.size(), static_cast<size_t>(0.75f * rate));
    // The first phrase ends at sample 3200 and the pause of 0.25 s lasts 4000 samples, so samples
    // 3200 up to 7200 must be exactly zero.
    EXPECT_EQ(Peak(std::vector<float>(joined.begin() + rate / 5, joined.begin() + rate * 45 / 100)), 0.0f);
    // A single phrase has no neighbour, so no pause is added and its length stays at 3200 samples.
    EXPECT_EQ(SpeechShaping::Join({Tone(0.2f, 0.3f)}, rate, 0.25f).size(), static_cast<size_t>(0.2f * rate));
}

}  // namespace
