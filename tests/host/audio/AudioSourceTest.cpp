/*
 * Plays clips through audio sources into a headless backend and compares the recorded output
 * sample by sample. Nothing is heard until Audio::Advance moves the clock, so each test sets up
 * its sources, advances by a chosen time and then reads the backend's output. Covered are pitch,
 * looping, one-shots, resampling, mixing and the level a source reports.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"

namespace {

using host::Audio;
using host::AudioClip;
using host::AudioSource;
using host::HeadlessAudioBackend;

// At 1000 Hz one millisecond is one output frame, so Advance(0.05) yields 50 samples.
constexpr int Rate = 1000;

class AudioSourceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Audio takes ownership of the backend, so the plain pointer is taken before the move. It
        // may be used only until Audio::Reset in TearDown.
        auto fresh = std::make_unique<HeadlessAudioBackend>(Rate);
        backend = fresh.get();
        Audio::SetBackend(std::move(fresh));
    }
    void TearDown() override { Audio::Reset(); }

    // A ramp 0, 0.001, 0.002 ... so each output value tells which clip frame it came from.
    static std::shared_ptr<AudioClip> Ramp(int frames) {
        std::vector<float> samples(frames);
        for (int i = 0; i < frames; ++i) samples[i] = i / 1000.0f;
        return AudioClip::FromSamples("ramp", samples, 1, Rate);
    }

    HeadlessAudioBackend* backend = nullptr;
};

TEST_F(AudioSourceTest, PlaysTheClipSampleForSampleAndStopsAtItsEnd) {
    AudioSource source;
    source.SetClip(Ramp(100));
    source.Play();
    Audio::Advance(0.05);
    EXPECT_TRUE(source.IsPlaying());
    Audio::Advance(0.06);
    EXPECT_FALSE(source.IsPlaying());
    const auto& out = backend->Output();
    // 50 + 60 frames were asked for and the clip has 100, which leaves ten frames of silence.
    ASSERT_EQ(out.size(), 110u);
    for (int i = 0; i < 100; ++i) EXPECT_FLOAT_EQ(out[i], i / 1000.0f);
    for (int i = 100; i < 110; ++i) EXPECT_EQ(out[i], 0.0f);
}

TEST_F(AudioSourceTest, HigherPitchPlaysFasterAndHigher) {
    AudioSource source;
    source.SetClip(Ramp(100));
    source.SetPitch(2.0f);
    source.Play();
    // 49 output frames at pitch 2 reach clip frame 98 of 100; the next millisecond reaches the
    // end.
    Audio::Advance(0.049);
    EXPECT_TRUE(source.IsPlaying());
    Audio::Advance(0.001);
    EXPECT_FALSE(source.IsPlaying()) << "pitch 2 ends in half the clip's length";
    const auto& out = backend->Output();
    for (int i = 0; i < 50; ++i) EXPECT_FLOAT_EQ(out[i], 2 * i / 1000.0f) << i;
}

TEST_F(AudioSourceTest, HalfPitchInterpolatesBetweenFrames) {
    AudioSource source;
    source.SetClip(Ramp(10));
    source.SetPitch(0.5f);
    source.Play();
    Audio::Advance(0.02);
    const auto& out = backend->Output();
    // Output i reads clip position i / 2, so output 3 is 0.0015, halfway between frames 1 and 2.
    // The check stops before the last clip frame, which has no following frame to blend with.
    for (int i = 0; i < 18; ++i) EXPECT_NEAR(out[i], i / 2000.0f, 1e-6) << i;
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, LoopRepeatsUntilStopped) {
    AudioSource source;
    source.SetClip(Ramp(10));
    source.SetLoop(true);
    source.Play();
    Audio::Advance(0.025);
    EXPECT_TRUE(source.IsPlaying());
    // Output 23 is frame 3 of the third pass through the ten-frame loop.
    EXPECT_FLOAT_EQ(backend->Output()[23], 0.003f);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    Audio::Advance(0.01);
    EXPECT_EQ(backend->Output().back(), 0.0f);
}

TEST_F(AudioSourceTest, OneShotsMixOverTheClipAtTheirVolume) {
    auto level = [](float v, int frames) {
        return AudioClip::FromSamples("l", std::vector<float>(frames, v), 1, Rate);
    };
    AudioSource source;
    source.SetVolume(0.5f);
    source.SetClip(level(0.4f, 20));
    source.Play();
    source.PlayOneShot(level(0.2f, 10), 0.5f);
    Audio::Advance(0.02);
    const auto& out = backend->Output();
    // The source volume scales the one-shot as well as the clip: 0.2 + 0.05 = 0.25.
    EXPECT_FLOAT_EQ(out[0], 0.5f * 0.4f + 0.5f * 0.5f * 0.2f);
    // The one-shot lasted 10 frames, so here the clip sounds alone.
    EXPECT_FLOAT_EQ(out[15], 0.5f * 0.4f);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioSourceTest, ResamplesClipsOfAnotherRateAndMixesStereoToMono) {
    AudioSource source;
    source.SetClip(AudioClip::FromSamples("st", {0.2f, 0.4f, 0.2f, 0.4f, 0.2f, 0.4f, 0.2f, 0.4f}, 2, Rate / 2));
    source.Play();
    Audio::Advance(0.01);
    const auto& out = backend->Output();
    // Stereo is folded to mono as the mean of both channels: (0.2 + 0.4) / 2.
    EXPECT_FLOAT_EQ(out[0], 0.3f);
    EXPECT_FLOAT_EQ(out[6], 0.3f);
    EXPECT_EQ(out[8], 0.0f) << "4 frames at half the output rate last 8 output frames";
}

TEST_F(AudioSourceTest, MixIsClippedToFullScale) {
    auto loud = AudioClip::FromSamples("loud", std::vector<float>(10, 0.8f), 1, Rate);
    AudioSource a, b;
    a.SetClip(loud);
    b.SetClip(loud);
    a.Play();
    b.Play();
    Audio::Advance(0.005);
    // The two sources add up to 1.6, which is limited to 1.
    EXPECT_EQ(backend->Output()[0], 1.0f);
}

TEST_F(AudioSourceTest, LevelFollowsWhatWasJustPlayedAtTheSourceVolume) {
    // 0.1 s of a ±0.5 square wave, then 0.2 s of silence.
    std::vector<float> samples(300, 0.0f);
    // A square wave has a root mean square equal to its height, so the expected level is simply
    // 0.5.
    for (int i = 0; i < 100; ++i) samples[i] = i % 2 ? 0.5f : -0.5f;
    AudioSource source;
    source.SetClip(AudioClip::FromSamples("word", samples, 1, Rate));
    EXPECT_EQ(source.Level(), 0.0f);
    source.Play();
    Audio::Advance(0.08);
    EXPECT_NEAR(source.Level(), 0.5f, 1e-4);
    source.SetVolume(0.5f);
    // Nothing was played since the last reading, so the volume is applied when the level is asked
    // for, not when the samples were mixed.
    EXPECT_NEAR(source.Level(), 0.25f, 1e-4);
    Audio::Advance(0.045);  // half the window is silence now
    // 125 frames have played, the last 25 of them silent. With half the window silent the root
    // mean square falls by √0.5, giving about 0.177 at volume 0.5.
    EXPECT_NEAR(source.Level(), 0.25f * std::sqrt(0.5f), 0.01);
    Audio::Advance(0.05);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.Level(), 0.0f) << "a pause inside the clip is silent";
    source.PlayOneShot(AudioClip::FromSamples("blip", std::vector<float>(100, 0.8f), 1, Rate));
    Audio::Advance(0.02);
    // 0.8 × 0.5 = 0.4 after only 20 frames, so the silence before the one-shot began must not be
    // averaged into its level.
    EXPECT_NEAR(source.Level(), 0.4f, 1e-4) << "a one-shot louder than the clip is what is heard";
    source.Stop();
    EXPECT_EQ(source.Level(), 0.0f);
}

// A long run keeps only the newest output, and keeps it whole.
TEST(HeadlessOutputTest, KeepsTheNewestWindowOfOutput) {
    // The last argument is the length of output to keep, in seconds: 0.1 s is 100 samples here.
    // The bounds below let the backend hold up to twice that.
    auto fresh = std::make_unique<HeadlessAudioBackend>(Rate, 1, 0.1);
    HeadlessAudioBackend* backend = fresh.get();
    Audio::SetBackend(std::move(fresh));
    std::vector<float> ramp(50);
    for (int i = 0; i < 50; ++i) ramp[i] = i / 1000.0f;
    AudioSource source;
    source.SetClip(AudioClip::FromSamples("ramp", ramp, 1, Rate));
    source.SetLoop(true);
    source.Play();
    // One step is 16.67 samples, so the fraction has to be carried from step to step for 1200
    // steps to make 20000 samples.
    for (int frame = 0; frame < 60 * 20; ++frame) Audio::Advance(1.0 / 60);
    const auto& out = backend->Output();
    EXPECT_GE(out.size(), 100u);
    EXPECT_LE(out.size(), 200u);
    // 20 s at 1000 Hz is 20000 samples of a 50-sample loop: the last one played was frame 49.
    EXPECT_FLOAT_EQ(out.back(), 0.049f);
    for (size_t i = 1; i < out.size(); ++i) {
        // Within the loop each sample is one step on from the one before.
        if (out[i] != 0.0f) {
            EXPECT_NEAR(out[i] - out[i - 1], 0.001f, 1e-6) << "a gap in the kept output at " << i;
        }
    }
    // This test does not use the fixture, so it has to put the audio back itself.
    Audio::Reset();
}

}  // namespace
