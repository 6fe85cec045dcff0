#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "scorer/SpeechGate.h"
#include "support/SpeechFixture.h"

using zibbo::services::SpeechGate;
using zibbo::testsupport::SpeechFixture;

namespace {

constexpr size_t kRate = 16000;

// A vowel-like buzz at `amplitude`: the gate only looks at energy.
std::vector<int16_t> Tone(double seconds, double amplitude) {
    return SpeechFixture::Tone(seconds, 220, amplitude);
}

std::vector<int16_t> Mixed(std::vector<int16_t> pcm, const std::vector<int16_t>& noise) {
    for (size_t i = 0; i < pcm.size() && i < noise.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::clamp(pcm[i] + noise[i], -32768, 32767));
    return pcm;
}

std::vector<int16_t> Then(std::vector<int16_t> first, const std::vector<int16_t>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

size_t At(double seconds) {
    return static_cast<size_t>(seconds * kRate);
}

// Silence may take what is not loud: the room around and between sounds, never a sound itself.
TEST(ScorerSpeechGateTest, OnlyWhatStandsAboveTheRoomIsLoud) {
    const struct {
        const char* what;
        std::vector<int16_t> pcm;
        double quietFrom, quietTo;  // seconds the room alone fills
        double loudFrom, loudTo;    // seconds of sound
    } cases[] = {
        // A noisy room's floor is its noise, however far above a quiet room's it lies.
        {"a word in a noisy room",
         Mixed(Then(Then(SpeechFixture::Silence(0.5), Tone(0.4, 0.3)), SpeechFixture::Silence(0.5)),
               SpeechFixture::Noise(1.4, kRate, 0.03)),
         0.05, 0.4, 0.55, 0.85},
        // The pause between a cough and the word is the room's, though sounds lie either side of it.
        {"a pause between two sounds",
         Then(Then(Then(SpeechFixture::Silence(0.3), SpeechFixture::Noise(0.2, kRate, 0.2)),
                   Then(SpeechFixture::Silence(0.4), Tone(0.4, 0.3))),
              SpeechFixture::Silence(0.3)),
         0.55, 0.85, 0.95, 1.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SpeechGate::Span span = SpeechGate::Find(c.pcm);
        ASSERT_TRUE(span.speech);
        EXPECT_FALSE(span.LoudWithin(At(c.quietFrom), At(c.quietTo)));
        EXPECT_TRUE(span.LoudWithin(At(c.loudFrom), At(c.loudFrom) + 400));
        EXPECT_TRUE(span.LoudWithin(At(c.loudTo) - 400, At(c.loudTo)));
    }
}

// A clip trimmed to the word has no room of its own: its quiet start (a weak consonant) is the word's.
TEST(ScorerSpeechGateTest, AClipTrimmedToTheSoundKeepsItsQuietPartsLoud) {
    const std::vector<int16_t> pcm = Then(Tone(0.1, 0.03), Tone(0.4, 0.3));
    const SpeechGate::Span span = SpeechGate::Find(pcm);
    ASSERT_TRUE(span.speech);
    EXPECT_TRUE(span.LoudWithin(0, At(0.1)));
}

}  // namespace
