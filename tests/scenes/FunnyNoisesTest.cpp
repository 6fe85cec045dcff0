// The noises game headless, with a scripted microphone: the child's noise is recorded for the
// game's length, played back, and replayed by each button at its own pitch; praise and a pulsing
// Next come with the hint's replay. A microphone that gives nothing gets the retry prompt.
#include <cmath>
#include <string>
#include <vector>

#include "SceneTest.h"
#include "assessment/KYRecorder.h"
#include "host/anim/Animator.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/audio/HeadlessAudioBackend.h"
#include "host/audio/Microphone.h"
#include "host/core/GameClock.h"
#include "host/ui/Button.h"
#include "host/ui/UiDriver.h"
#include "lesson/noises/FunnyNoises.h"
#include "lesson/voice/VOManager.h"

namespace {

using host::UiDriver;
using KrelbyLabs::KYRecorder;

constexpr int kRate = 16000;
constexpr double kNoiseSeconds = 1;
const std::string kReplay = "FunnyNoisesCanvas/Playback/Replay";
const std::string kNext = "FunnyNoisesCanvas/Next";

// A "moo": a second of a steady tone, then nothing.
std::vector<float> Noise() {
    std::vector<float> samples(static_cast<size_t>(kNoiseSeconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.4f * std::sin(2 * 3.14159265f * 220 * i / kRate);
    return samples;
}

// Seconds of output louder than a whisper.
double SoundingSeconds(const host::HeadlessAudioBackend& out) {
    long sounding = 0;
    for (float sample : out.Output()) sounding += std::abs(sample) > 0.02f;
    // A sine is above the bar for most of each cycle: count the cycles' share back in.
    const double share = 1 - 2 / 3.14159265 * std::asin(0.02 / 0.4);
    return sounding / share / out.OutputRate() / out.OutputChannels();
}

std::string VoiceOver() {
    const auto& clip =
        VOManager::instance && VOManager::instance->audioSource ? VOManager::instance->audioSource->Clip() : nullptr;
    return clip ? clip->Name() : "";
}

class FunnyNoisesGame : public SceneTest {
  protected:
    FunnyNoisesGame() : out(*host::Audio::Headless()) {}

    void Start() {
        Load("FunnyNoises");
        noises = host::HostObject::FindObjectsOfType<FunnyNoises>().front();
    }
    // Every line the narrator starts until `done` holds.
    std::vector<std::string> LinesUntil(const std::function<bool()>& done, double seconds = 60) {
        std::vector<std::string> lines;
        host.RunUntil(
            [&] {
                if (const std::string line = VoiceOver(); !line.empty() && (lines.empty() || lines.back() != line))
                    lines.push_back(line);
                return done();
            },
            seconds);
        return lines;
    }
    // Once it has risen into place.
    bool PanelShown() {
        const bool shown = host.RunUntil([&] { return noises->playbackPanelAnimator->GetBool("Show"); }, 60);
        host.RunSeconds(1);
        return shown;
    }
    bool Pulsing() const { return noises->nextButtonAnimator->GetBool("Pulse"); }
    bool Unlocked() const { return noises->playBackButtons.front()->IsInteractable(); }
    // Presses replay button `i` (1 the deepest); the seconds its playback sounded.
    double Replay(int i) {
        EXPECT_TRUE(host.RunUntil([&] { return Unlocked(); }, 30));
        out.ClearOutput();
        const auto pressed = UiDriver::Click(kReplay + std::to_string(i));
        EXPECT_TRUE(pressed) << pressed.reason;
        host.RunUntil([&] { return !noises->playbackSource->IsPlaying(); }, 30);
        return SoundingSeconds(out);
    }

    host::HeadlessAudioBackend& out;
    FunnyNoises* noises = nullptr;
};

TEST_F(FunnyNoisesGame, TheChildsNoiseIsRecordedForTheGamesLengthAndPlayedBack) {
    host::Microphone::SayNext(Noise(), 1, kRate);
    Start();
    const auto lines = LinesUntil([&] { return noises->playbackPanelAnimator->GetBool("Show"); });
    ASSERT_TRUE(noises->playbackSource->Clip());
    const auto& recording = *noises->playbackSource->Clip();
    EXPECT_EQ(recording.Samples(), static_cast<int>(noises->recordingLength) * kRate);
    EXPECT_NEAR(recording.Data()[kRate / 4], Noise()[kRate / 4], 0.01f) << "the clip holds what was said";
    EXPECT_FALSE(KYRecorder::IsRecording());
    ASSERT_GE(lines.size(), 3u);
    const std::vector<std::string> last(lines.end() - 3, lines.end());
    EXPECT_EQ(last, (std::vector<std::string>{
                        "Audio/VO/now its your turn", "Audio/VO/wow your noises are even better than Zibbos",
                        "Audio/VO/press one of the buttons now to listen to your really silly voice"}))
        << "the playback between the first two, no line over it";
}

TEST_F(FunnyNoisesGame, EachButtonPlaysTheRecordingAtItsPitch) {
    host::Microphone::SayNext(Noise(), 1, kRate);
    Start();
    ASSERT_TRUE(PanelShown());
    const struct {
        int button;
        float pitch;
    } buttons[] = {{1, 0.5f}, {3, 1.0f}, {5, 2.0f}, {4, 1.5f}};
    for (const auto& b : buttons) {
        const double sounded = Replay(b.button);
        EXPECT_FLOAT_EQ(noises->playbackSource->Pitch(), b.pitch) << b.button;
        EXPECT_NEAR(sounded, kNoiseSeconds / b.pitch, 0.05) << "button " << b.button;
    }
}

TEST_F(FunnyNoisesGame, RepliesLockTheButtonsAndFromTheHintsReplayOnZibboPraisesAndNextPulses) {
    host::Microphone::SayNext(Noise(), 1, kRate);
    Start();
    ASSERT_TRUE(PanelShown());
    for (int replay = 1; replay <= noises->playsBeforeHint + 1; ++replay) {
        ASSERT_TRUE(host.RunUntil([&] { return Unlocked(); }, 30));
        ASSERT_TRUE(UiDriver::Click(kReplay + "2"));
        EXPECT_FALSE(Pulsing()) << "a replay stops the pulse";
        EXPECT_FALSE(Unlocked());
        EXPECT_FALSE(UiDriver::Click(kReplay + "4")) << "locked while one plays";
        const auto lines = LinesUntil([&] { return Unlocked(); });
        EXPECT_EQ(noises->playbackCount, replay);
        const bool hint = replay >= noises->playsBeforeHint;
        const bool praised = !lines.empty() && lines.back().starts_with("Audio/VO/") &&
                             std::ranges::find(VOManager::praise, lines.back().substr(9)) != VOManager::praise.end();
        EXPECT_EQ(praised, hint) << "replay " << replay;
        EXPECT_EQ(Pulsing(), hint) << "replay " << replay;
    }
    ASSERT_TRUE(UiDriver::Click(kNext));
    EXPECT_FALSE(Pulsing());
    EXPECT_TRUE(RunUntilScene("PhonicsOutro", 5));
}

TEST_F(FunnyNoisesGame, WithoutNoisesToMakeZibboSkipsHisAndTheChildStillRecords) {
    host::Microphone::SayNext(Noise(), 1, kRate);
    Start();
    noises->noisesAnimations.clear();
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(noises->playbackSource->Clip()->Samples(), static_cast<int>(noises->recordingLength) * kRate);
}

// A microphone that cannot open, or one that stops giving sound while the child makes the noise:
// the game says so and tries once more; with no sound then either, it asks for an adult and
// lets the child go on.
TEST_F(FunnyNoisesGame, AFailedRecordingGetsTheRetryPromptThenAWayOn) {
    out.SetCaptureDevices({});
    Start();
    const auto lines = LinesUntil([&] { return Pulsing(); });
    EXPECT_NE(std::ranges::find(lines, "Audio/VO/oops Zibbo didnt hear you try again"), lines.end());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Audio/VO/oh dear Zibbo didnt hear you ask an adult for help");
    EXPECT_FALSE(noises->playbackPanelAnimator->GetBool("Show"));
    EXPECT_TRUE(UiDriver::Click(kNext));
}

TEST_F(FunnyNoisesGame, AMicrophoneThatStopsGetsTheRetryPromptAndASecondTry) {
    Start();
    ASSERT_TRUE(host.RunUntil([] { return KYRecorder::IsRecording(); }, 60));
    out.CloseCapture();  // the device goes away: no more samples
    ASSERT_TRUE(host.RunUntil([] { return !KYRecorder::IsRecording(); }, 30));
    host::Microphone::SayNext(Noise(), 1, kRate);
    const auto retry = LinesUntil([&] { return noises->playbackPanelAnimator->GetBool("Show"); });
    EXPECT_NE(std::ranges::find(retry, "Audio/VO/oops Zibbo didnt hear you try again"), retry.end());
    EXPECT_NEAR(noises->playbackSource->Clip()->Data()[kRate / 4], Noise()[kRate / 4], 0.01f);
}

TEST_F(FunnyNoisesGame, NextMidRecordingStopsTheMicrophone) {
    Start();
    ASSERT_TRUE(host.RunUntil([] { return KYRecorder::IsRecording(); }, 60));
    ASSERT_TRUE(UiDriver::Click(kNext));
    host.RunFrames(2);
    EXPECT_FALSE(KYRecorder::IsRecording());
    EXPECT_TRUE(RunUntilScene("PhonicsOutro", 5));
}

}  // namespace
