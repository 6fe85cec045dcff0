/*
 * Checks recording from a scripted microphone into a clip. Speak and SpeakWav queue sound on the
 * headless backend, Audio::Advance plays that script at the pace of the clock, and a running
 * capture copies it into the clip that Microphone::Start returned. The tests then compare the
 * clip's samples and the write position with the time that has passed. Missing and named devices
 * are covered as well.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "host/audio/Audio.h"
#include "host/audio/Microphone.h"
#include "host/core/Log.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"

namespace {

using host::Audio;
using host::HeadlessAudioBackend;
using host::Microphone;

constexpr int Rate = 16000;
constexpr double Frame = 1.0 / 60;

class MicrophoneTest : public ::testing::Test {
  protected:
    void SetUp() override { backend = &Audio::Reset(); }
    void TearDown() override { Audio::Reset(); }

    static void RunSeconds(double seconds) {
        // Adding 0.5 rounds to the nearest frame count; without it a quotient such as 29.999 would
        // lose a frame.
        for (int i = 0; i < static_cast<int>(seconds / Frame + 0.5); ++i) Audio::Advance(Frame);
    }
    // 1, 2, 3 ... scaled to stay in range, so every captured sample names its place in the script.
    static std::vector<float> Counting(int count) {
        std::vector<float> samples(count);
        // Starting from 1 keeps the first sample distinct from an unwritten zero. The longest
        // script here, 48000 samples, peaks at 0.048.
        for (int i = 0; i < count; ++i) samples[i] = (i + 1) / 1e6f;
        return samples;
    }

    HeadlessAudioBackend* backend = nullptr;
};

TEST_F(MicrophoneTest, CapturesTheScriptAtTheClockAndWrapsTheLoopingBuffer) {
    auto clip = Microphone::Start("", true, 1, Rate);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Samples(), Rate);
    backend->Speak(Counting(3 * Rate), Rate);

    RunSeconds(0.5);
    EXPECT_EQ(Microphone::GetPosition(""), Rate / 2);
    EXPECT_FLOAT_EQ(clip->Data()[0], 1e-6f);
    // After 8000 samples the newest one is at index 7999 and holds the number 8000.
    EXPECT_FLOAT_EQ(clip->Data()[Rate / 2 - 1], (Rate / 2) / 1e6f);

    RunSeconds(0.75);  // 1.25 s captured: the newest quarter second overwrote the start
    EXPECT_TRUE(Microphone::IsRecording(""));
    // 20000 samples went into a buffer of 16000, so writing goes on at 4000 and index 0 holds
    // number 16001.
    EXPECT_EQ(Microphone::GetPosition(""), Rate / 4);
    EXPECT_FLOAT_EQ(clip->Data()[0], (Rate + 1) / 1e6f);
    EXPECT_FLOAT_EQ(clip->Data()[Rate / 4], (Rate / 4 + 1) / 1e6f) << "older samples after the write position";
}

TEST_F(MicrophoneTest, OneShotBufferEndsTheCaptureWhenFull) {
    auto clip = Microphone::Start("", false, 1, Rate);
    // Two seconds of sound for a one-second buffer, so the capture ends because the buffer is full
    // and not because the script ran out.
    backend->Speak(std::vector<float>(2 * Rate, 0.25f), Rate);
    RunSeconds(0.9);
    EXPECT_TRUE(Microphone::IsRecording(""));
    RunSeconds(0.2);
    EXPECT_FALSE(Microphone::IsRecording(""));
    EXPECT_FALSE(backend->IsCapturing());
    EXPECT_EQ(Microphone::GetPosition(""), 0);
    // Exactly one buffer's worth of the value shows that no slot was skipped.
    EXPECT_EQ(std::count(clip->Data().begin(), clip->Data().end(), 0.25f), Rate);
}

TEST_F(MicrophoneTest, TheWorldGoesOnWhileNothingRecords) {
    backend->Speak(Counting(Rate), Rate);
    RunSeconds(0.5);
    auto clip = Microphone::Start("", true, 1, Rate);
    RunSeconds(0.25);
    // The first 8000 samples passed unheard before Start, so the recording begins with number
    // 8001.
    EXPECT_FLOAT_EQ(clip->Data()[0], (Rate / 2 + 1) / 1e6f);
    EXPECT_NEAR(backend->PendingSpeechSeconds(), 0.25, 1e-3);
}

TEST_F(MicrophoneTest, ScriptAtAnotherRateIsResampledToTheCaptureRate) {
    auto clip = Microphone::Start("", true, 1, 8000);
    backend->Speak(std::vector<float>(Rate, 0.5f), Rate);
    RunSeconds(0.5);
    // Half a second at the capture rate of 8000 is 4000 frames, although the script has 8000
    // samples for that time. The script is constant, so resampling leaves its value unchanged.
    EXPECT_EQ(Microphone::GetPosition(""), 4000);
    EXPECT_FLOAT_EQ(clip->Data()[3999], 0.5f);
}

TEST_F(MicrophoneTest, SpeaksAWavFile) {
    zibbo::testsupport::TempDir dir("zibbo-mic");
    auto word = zibbo::testsupport::SpeechFixture::Spoken("cat");
    ASSERT_FALSE(word.empty());
    std::string path = dir.Path() + "/cat.wav";
    ASSERT_TRUE(zibbo::testsupport::SpeechFixture::WriteWav(path, word));
    auto clip = Microphone::Start("", true, 5, Rate);
    ASSERT_TRUE(backend->SpeakWav(path));
    // The extra 0.1 s makes sure the end of the word has been captured before the comparison.
    RunSeconds(static_cast<double>(word.size()) / Rate + 0.1);
    auto expected = zibbo::testsupport::SpeechFixture::ToFloat(word);
    // Checking one sample in 97 keeps the run short while still covering the whole word.
    for (size_t i = 0; i < expected.size(); i += 97) EXPECT_FLOAT_EQ(clip->Data()[i], expected[i]) << i;
}

TEST_F(MicrophoneTest, NoMicrophoneIsReportedNotCrashedOn) {
    // Must exist before Start, so that the message is caught.
    host::LogCapture log;
    backend->SetCaptureDevices({});
    EXPECT_TRUE(Microphone::Devices().empty());
    EXPECT_EQ(Microphone::Start("", false, 10, Rate), nullptr);
    EXPECT_FALSE(Microphone::IsRecording(""));
    EXPECT_EQ(Microphone::GetPosition(""), 0);
    EXPECT_NE(Microphone::LastError().find("no microphone"), std::string::npos);
    EXPECT_TRUE(log.Contains("Microphone: no microphone"));
    // Advancing the clock and ending a capture must both cope with nothing being recorded.
    RunSeconds(0.1);
    Microphone::End("");
}

TEST_F(MicrophoneTest, NamedDevicesAndEnd) {
    backend->SetCaptureDevices({"Front", "Back"});
    EXPECT_EQ(Microphone::Devices(), (std::vector<std::string>{"Front", "Back"}));
    EXPECT_EQ(Microphone::Start("Side", true, 1, Rate), nullptr);
    ASSERT_NE(Microphone::Start("Back", true, 1, Rate), nullptr);
    EXPECT_TRUE(Microphone::IsRecording("Back"));
    EXPECT_FALSE(Microphone::IsRecording("Front"));
    // Ending a device that is not recording leaves the other one's capture running.
    Microphone::End("Front");
    EXPECT_TRUE(Microphone::IsRecording("Back"));
    Microphone::End("Back");
    EXPECT_FALSE(Microphone::IsRecording(""));

    // A capture on the default device is found and ended by the name learnt afterwards.
    ASSERT_NE(Microphone::Start("", true, 1, Rate), nullptr);
    // The empty name stands for the default device, which is the first in the list.
    EXPECT_TRUE(Microphone::IsRecording("Front"));
    Microphone::End("Front");
    EXPECT_FALSE(Microphone::IsRecording(""));
    EXPECT_FALSE(backend->IsCapturing());
}

}  // namespace
