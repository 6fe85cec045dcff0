/*
 * Checks the recorder's threshold events, recording lifetime, clip extraction, calibration and
 * handling of a second instance, using simulated time and a scripted microphone. A typical test
 * makes the recorder, starts capture or calibration, queues sound with Speak, and then runs the
 * host, because the recorder reacts only as frames pass. Positions are sample indices at 16000 per
 * second. Thresholds are on a scale of |x| × 100, so the default of 2.5 means an amplitude of
 * 0.025.
 */
#include "RecorderTestSupport.h"
#include "assessment/KYRecorder.h"
#include "assessment/SavWav.h"
#include "host/core/GameClock.h"
#include "host/core/Log.h"

namespace {

using KrelbyLabs::KYRecorder;

class RecorderTest : public assessment_test::AudioClientTest {
  protected:
    void SetUp() override {
        // The events are static, so they can be subscribed to before a recorder exists; this way
        // even the first crossing of a test lands in the list.
        KYRecorder::OnAboveThreshold.Subscribe([this](int position) { events.push_back({true, position}); });
        KYRecorder::OnBelowThreshold.Subscribe([this](int position) { events.push_back({false, position}); });
    }

    struct Crossing {
        bool above;
        int position;
    };
    // Kept in the order of firing, so tests can check alternation as well as position.
    std::vector<Crossing> events;
};

TEST_F(RecorderTest, CreationTakesTheDefaultThresholdAndTheFirstDevice) {
    // Has to come before MakeRecorder, whose first frame picks the device name.
    mic.SetCaptureDevices({"Front", "Back"});
    MakeRecorder();
    EXPECT_FLOAT_EQ(KYRecorder::currentThreshold, 2.5f);
    EXPECT_FLOAT_EQ(KYRecorder::targetThreshold, 2.5f);
    EXPECT_EQ(KYRecorder::microphoneName, "Front");
    EXPECT_TRUE(KYRecorder::RecordingAllowed());
}

TEST_F(RecorderTest, ThresholdEventsAlternateAtTheCrossings) {
    MakeRecorder();
    KYRecorder::StartRecording(true, 0);
    host.RunSeconds(0.5);
    EXPECT_TRUE(events.empty()) << "silence";
    EXPECT_FALSE(KYRecorder::NoiseDetected());

    mic.Speak(Noise(0.5), Rate);
    host.RunSeconds(0.5);
    mic.Speak(Level(0.5, 0.0f), Rate);
    host.RunSeconds(0.5);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].above);
    // The crossing is reported at the end of the first loud frame's chunk.
    EXPECT_NEAR(events[0].position, Rate * 0.5 + Rate / 60.0, 2);
    EXPECT_FALSE(events[1].above);
    // Silence begins at sample 16000 and is noticed one frame of about 267 samples later, near
    // 16267.
    EXPECT_NEAR(events[1].position, Rate * 1.0 + Rate / 60.0, 2);
    // Still true although the level has dropped: it tells that noise was heard during the
    // recording, not that it is loud now.
    EXPECT_TRUE(KYRecorder::NoiseDetected());
}

TEST_F(RecorderTest, APeakEqualToTheThresholdIsNoCrossing) {
    MakeRecorder();
    KYRecorder::StartRecording(true, 0);
    mic.Speak(Level(0.5, 0.025f), Rate);  // |x| × 100 = 2.5, the default threshold
    host.RunSeconds(0.5);
    EXPECT_TRUE(events.empty());
}

TEST_F(RecorderTest, VolumeIsTenTimesTheMeanLevelAtMostOne) {
    MakeRecorder();
    KYRecorder::StartRecording(true, 0);
    mic.Speak(Level(0.2, 0.05f), Rate);
    host.RunSeconds(0.1);
    // The mean level 0.05 times 10 gives 0.5.
    EXPECT_NEAR(KYRecorder::Volume(), 0.5f, 1e-5);
    // Negative samples show that magnitudes are averaged: 0.2 × 10 = 2 is capped at 1, whereas a
    // signed mean would come out below zero.
    mic.Speak(Level(0.2, -0.2f), Rate);
    host.RunSeconds(0.2);
    EXPECT_FLOAT_EQ(KYRecorder::Volume(), 1.0f);
}

TEST_F(RecorderTest, ARecordingThatStartsAboveWaitsForTheLevelToDrop) {
    MakeRecorder();
    // Set before the start, as if the level were already high. The noise then causes no upward
    // crossing, and NoiseDetected stays false while it lasts.
    KYRecorder::aboveThreshold = true;
    KYRecorder::StartRecording(false, 0);
    mic.Speak(Noise(0.3), Rate);
    host.RunSeconds(0.25);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(KYRecorder::NoiseDetected());
    // The noise ends at 0.3 s, so this second half covers the drop, which is the first event
    // reported.
    host.RunSeconds(0.25);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_FALSE(events[0].above);
}

TEST_F(RecorderTest, DefaultRecordingEndsByItselfAfterTenSeconds) {
    MakeRecorder();
    int starts = 0;
    std::vector<std::pair<std::shared_ptr<host::AudioClip>, std::string>> ends;
    KYRecorder::OnRecordStart.Subscribe([&] { ++starts; });
    KYRecorder::OnRecordEnd.Subscribe([&](auto clip, const std::string& s) { ends.emplace_back(clip, s); });
    // A length of 0 selects the default of ten seconds, 160000 samples.
    KYRecorder::StartRecording(false, 0);
    KYRecorder::StartRecording(false, 0);  // already capturing: ignored
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(KYRecorder::BufferSize(), 10 * Rate);
    // The two runs stop at 9.9 s and 10.1 s, on either side of the automatic end.
    host.RunSeconds(9.9);
    EXPECT_TRUE(KYRecorder::IsRecording());
    EXPECT_TRUE(ends.empty());
    host.RunSeconds(0.2);
    EXPECT_FALSE(KYRecorder::IsRecording());
    EXPECT_EQ(KYRecorder::CurrentSample(), 0);
    ASSERT_EQ(ends.size(), 1u);
    // The event hands out the recorder's own buffer, not a copy of it.
    EXPECT_EQ(ends[0].first, KYRecorder::recordingBuffer);
    EXPECT_EQ(ends[0].second, "");
}

TEST_F(RecorderTest, ARecordingStartedBeforeTheFirstFrameIsStillFollowedAndStopped) {
    // The first call makes the recorder, which only picks its device name on its first frame.
    int ends = 0;
    KYRecorder::OnRecordEnd.Subscribe([&](auto, const std::string&) { ++ends; });
    KYRecorder::StartRecording(false, 0);
    host.RunFrames(2);
    ASSERT_EQ(KYRecorder::microphoneName, "Headless Microphone");
    EXPECT_TRUE(KYRecorder::IsRecording());
    mic.Speak(Noise(0.3), Rate);
    host.RunSeconds(0.3);
    // The run ends together with the 0.3 s of noise, so only the rise has been reported and not
    // yet the drop.
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(ends, 0);
    KYRecorder::StopRecording(0);
    // The end is announced while frames run, so the count is checked only after a few of them.
    host.RunFrames(3);
    EXPECT_FALSE(mic.IsCapturing());
    EXPECT_EQ(ends, 1);
}

TEST_F(RecorderTest, LengthIsRoundedUpToWholeSecondsAndStopWaitsItsDelay) {
    MakeRecorder();
    host::LogCapture log;
    // 2.2 s becomes 3 s, or 48000 samples.
    KYRecorder::StartRecording(false, 2.2f);
    EXPECT_EQ(KYRecorder::BufferSize(), 3 * Rate);
    EXPECT_TRUE(log.Contains("Recorder: Starting recording, buffer size 3s"));
    KYRecorder::StopRecording(0.5f);
    EXPECT_TRUE(log.Contains("Recorder: Stopping recording after 0.5s"));
    // Stops at 0.45 s and then 0.55 s, on either side of the requested delay of 0.5 s.
    host.RunSeconds(0.45);
    EXPECT_TRUE(KYRecorder::IsRecording());
    host.RunSeconds(0.1);
    EXPECT_FALSE(KYRecorder::IsRecording());
    // The finish is logged by a later frame than the one that ends the capture, hence the two
    // extra frames.
    host.RunFrames(2);
    EXPECT_TRUE(log.Contains("Recorder: Finished recording"));
}

TEST_F(RecorderTest, ExtractCutsSpansAndWrapsPastTheEnd) {
    MakeRecorder();
    KYRecorder::StartRecording(true, 1);
    std::vector<float> counting(Rate);
    // Gives every sample its own value, at most 0.15999, so the data of a cut shows exactly which
    // positions it came from.
    for (int i = 0; i < Rate; ++i) counting[i] = i / 1e5f;
    mic.Speak(counting, Rate);
    // One second fills the 16000-sample buffer exactly once, leaving index i of the buffer equal
    // to counting[i].
    host.RunSeconds(1.0);
    // An end of 0 stands for the end of the buffer, here and in the tail cut below.
    auto whole = KYRecorder::ExtractClipFromBuffer(0, 0);
    EXPECT_EQ(whole->Name(), "extract");
    EXPECT_EQ(whole->Data(), counting);
    EXPECT_EQ(whole->Frequency(), Rate);
    auto tail = KYRecorder::ExtractClipFromBuffer(15000, 0);
    EXPECT_EQ(tail->Data(), std::vector<float>(counting.begin() + 15000, counting.end()));
    auto middle = KYRecorder::ExtractClipFromBuffer(100, 200);
    EXPECT_EQ(middle->Data(), std::vector<float>(counting.begin() + 100, counting.begin() + 200));
    auto wrapped = KYRecorder::ExtractClipFromBuffer(15990, 10);
    // Ten samples from 15990 to 15999 followed by ten from 0 to 9 make 20; the seam lies between
    // indices 9 and 10 of the clip.
    ASSERT_EQ(wrapped->Samples(), Rate - 15990 + 10);
    EXPECT_EQ(wrapped->Data()[9], counting[15999]);
    EXPECT_EQ(wrapped->Data()[10], counting[0]);
    // Equal nonzero positions mean one full turn of the buffer, not an empty clip.
    EXPECT_EQ(KYRecorder::ExtractClipFromBuffer(500, 500)->Samples(), Rate);
}

TEST_F(RecorderTest, ACutAcrossTheWrapOfALoopingBufferIsTheSpokenOrder) {
    MakeRecorder();
    KYRecorder::StartRecording(true, 0);  // 10 s looping
    // Nine seconds of silence put the start near sample 144000, one second short of the wrap. The
    // 1.5 s added after the word then guarantees that the end position has wrapped.
    mic.Speak(Level(9.0, 0.0f), Rate);
    host.RunSeconds(9.0);
    auto word = zibbo::testsupport::SpeechFixture::ToFloat(zibbo::testsupport::SpeechFixture::Spoken("cat", Rate));
    ASSERT_FALSE(word.empty());
    const int start = KYRecorder::CurrentSample();
    mic.Speak(word, Rate);
    host.RunSeconds(static_cast<double>(word.size()) / Rate + 1.5);
    const int end = KYRecorder::CurrentSample();
    ASSERT_LT(end, start) << "the buffer wrapped during the word";
    KYRecorder::StopRecording(0);
    auto clip = KYRecorder::ExtractClipFromBuffer(start, end);
    ASSERT_GE(clip->Data().size(), word.size());
    // Exact equality is possible because extraction copies floats; no 16-bit file is involved.
    EXPECT_EQ(std::vector<float>(clip->Data().begin(), clip->Data().begin() + static_cast<long>(word.size())), word);
}

TEST_F(RecorderTest, CalibrationInSilenceLowersTheThresholdOnceASecond) {
    MakeRecorder();
    host::LogCapture log;
    KYRecorder::Calibrate();
    // Stops just short of the first full second, when nothing may have changed yet.
    host.RunSeconds(0.95);
    EXPECT_FLOAT_EQ(KYRecorder::currentThreshold, 2.5f);
    host.RunSeconds(0.1);
    // Each silent second multiplies the threshold by 0.85: 2.5 becomes 2.125, then 1.80625.
    EXPECT_NEAR(KYRecorder::currentThreshold, 2.125f, 1e-5);
    host.RunSeconds(1.0);
    EXPECT_NEAR(KYRecorder::currentThreshold, 1.80625f, 1e-5);
    EXPECT_TRUE(log.Contains("Recorder: No sound detected; reducing threshold."));
    EXPECT_TRUE(log.Contains("Recorder: Reducing threshold to 2.125"));
}

TEST_F(RecorderTest, CalibrationOnSpeechSetsMeanPlusDeviation) {
    MakeRecorder();
    std::vector<bool> results;
    KYRecorder::OnCalibrationComplete.Subscribe([&](bool ok) { results.push_back(ok); });
    KYRecorder::Calibrate();
    // Shorter than the one second of silence that would lower the threshold, so the speech is
    // judged against 2.5.
    host.RunSeconds(0.5);
    // Uniform noise of ±0.3: |x| × 100 is uniform on 0..30, mean 15 and deviation 30 / √12.
    mic.Speak(Noise(3.0, 0.3), Rate);
    ASSERT_TRUE(host.RunUntil([&] { return !results.empty(); }, 5));
    EXPECT_TRUE(results[0]);
    // About 15 + 8.66 = 23.66; the tolerance allows for the noise being a finite random sample.
    EXPECT_NEAR(KYRecorder::currentThreshold, 15 + 30 / std::sqrt(12.0), 0.3);
    EXPECT_FLOAT_EQ(KYRecorder::targetThreshold, KYRecorder::currentThreshold);
    host.RunFrames(2);
    EXPECT_FALSE(KYRecorder::IsRecording());
}

TEST_F(RecorderTest, CalibrationOnABriefClickIsNotEnoughSpeech) {
    MakeRecorder();
    host::LogCapture log;
    std::vector<bool> results;
    KYRecorder::OnCalibrationComplete.Subscribe([&](bool ok) { results.push_back(ok); });
    KYRecorder::Calibrate();
    host.RunSeconds(0.2);
    // A click heard in one frame; by the time the measured span starts it is over.
    mic.Speak(Level(0.01, 0.5f), Rate);
    ASSERT_TRUE(host.RunUntil([&] { return !results.empty(); }, 5));
    EXPECT_FALSE(results[0]);
    // A failed calibration leaves the threshold as it was.
    EXPECT_FLOAT_EQ(KYRecorder::currentThreshold, 2.5f);
    EXPECT_TRUE(log.Contains("Recorder: Not enough speech for calibration"));
}

TEST_F(RecorderTest, NoMicrophoneIsReportedAndNothingBreaks) {
    mic.SetCaptureDevices({});
    MakeRecorder();
    EXPECT_EQ(KYRecorder::microphoneName, "");
    host::LogCapture log;
    int ends = 0;
    std::vector<bool> calibrations;
    KYRecorder::OnRecordEnd.Subscribe([&](auto, const std::string&) { ++ends; });
    KYRecorder::OnCalibrationComplete.Subscribe([&](bool ok) { calibrations.push_back(ok); });
    KYRecorder::StartRecording(false, 0);
    host.RunFrames(3);
    EXPECT_FALSE(KYRecorder::IsRecording());
    // The end event fires even though capture could not start, so a listener waiting for it is not
    // left hanging.
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(log.Contains("no microphone"));
    // Without a recording the result is an empty clip, not null.
    EXPECT_EQ(KYRecorder::ExtractClipFromBuffer(0, 0)->Samples(), 0);
    KYRecorder::StopRecording(0);
    KYRecorder::Calibrate();
    host.RunFrames(3);
    // The braces build a list with one element, so exactly one failure must have been reported.
    EXPECT_EQ(calibrations, std::vector<bool>{false});
}

TEST_F(RecorderTest, ThresholdAdjustments) {
    MakeRecorder();
    host::LogCapture log;
    KYRecorder::ReduceThreshold();
    EXPECT_NEAR(KYRecorder::currentThreshold, 2.125f, 1e-6);
    KYRecorder::IncreaseThreshold();
    // Increasing undoes one reduction: 2.125 / 0.85 = 2.5.
    EXPECT_NEAR(KYRecorder::currentThreshold, 2.5f, 1e-6);
    KYRecorder::currentThreshold = 9;
    KYRecorder::ResetThreshold();
    EXPECT_FLOAT_EQ(KYRecorder::currentThreshold, 2.5f);
    // Both values are moved away from 2.5 first, so the default has to be written for the next
    // check to pass.
    KYRecorder::targetThreshold = KYRecorder::currentThreshold = 7;
    KYRecorder::SetDefaultThreshold();
    EXPECT_FLOAT_EQ(KYRecorder::targetThreshold, 2.5f);
    EXPECT_TRUE(log.Contains("Recorder: Setting threshold to default value - 2.5"));
}

TEST_F(RecorderTest, SecondRecorderRemovesItselfAndKeepsTheThresholds) {
    auto& first = MakeRecorder();
    // Differs from the default, so a second recorder that applied its creation defaults would be
    // noticed.
    KYRecorder::currentThreshold = 4;
    host::HostObject::Create("Again").AddComponent<KYRecorder>();
    host.RunFrames(1);
    EXPECT_EQ(KYRecorder::instance, &first);
    EXPECT_FLOAT_EQ(KYRecorder::currentThreshold, 4.0f);
    EXPECT_EQ(host::HostObject::FindObjectsOfType<KYRecorder>().size(), 1u);
}

TEST_F(RecorderTest, InstanceIsCreatedOnFirstUse) {
    // Neither MakeRecorder nor a frame comes first: the call itself must create the object, name
    // it and make it persistent.
    KYRecorder& made = KYRecorder::Instance();
    EXPECT_EQ(made.Object().Name(), "_KYRecorder");
    EXPECT_TRUE(made.Object().IsPersistent());
}

}  // namespace
