/*
 * Records the microphone into one shared buffer and follows it from two sides. OnFrame reads what
 * was written since the last frame and turns it into a volume and threshold events, while a
 * routine started with each recording waits for its end and hands the buffer to OnRecordEnd. The
 * buffer stays in place after a recording stops, so clips can still be cut from it. Calibration
 * uses the same path: it records, lowers the threshold until the frame check hears something, then
 * computes a new threshold from the samples that follow.
 */
#include "assessment/KYRecorder.h"

#include <algorithm>
#include <cmath>

#include "assessment/GeneralFormat.h"
#include "assessment/KYSettings.h"
#include "assessment/KrelbyManager.h"
#include "assessment/SavWav.h"
#include "host/audio/Microphone.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"

namespace KrelbyLabs {

namespace {

// Sums in double so that small samples are not lost in a large total; the empty case avoids
// dividing by zero.
float MeanAbsolute(const std::vector<float>& samples) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (float x : samples) sum += std::fabs(x);
    return static_cast<float>(sum / static_cast<double>(samples.size()));
}

}  // namespace

void KYRecorder::OnCreate() {
    if (!RegisterInstance()) return;
    targetThreshold = currentThreshold = KYSettings::DefaultVolumeThreshold();
}

void KYRecorder::OnStart() {
    if (instance != this) return;
    Write("Recorder: Requesting recording permissions");
    std::vector<std::string> devices = host::Microphone::Devices();
    if (!devices.empty()) {
        microphoneName = devices.front();
    } else {
        // Said at once, so a missing microphone shows in the log before the first recording fails.
        Write("Recorder: no microphone found", host::LogLevel::Warning);
    }
}

void KYRecorder::OnDestroy() { UnregisterInstance(); }

void KYRecorder::Write(const std::string& line, host::LogLevel level) {
    KrelbyManager::Write(DebugFlag::Recorder, line, level);
}

bool KYRecorder::RecordingAllowed() {
    return host::Microphone::RecordingAllowed();
}

bool KYRecorder::IsRecording() {
    return host::Microphone::IsRecording(microphoneName);
}

int KYRecorder::CurrentSample() {
    return IsRecording() ? host::Microphone::GetPosition(microphoneName) : 0;
}

int KYRecorder::BufferSize() {
    return recordingBuffer ? recordingBuffer->Samples() : 0;
}

float KYRecorder::Volume() {
    // A mean level of 0.05 shows as 0.5, and 0.1 or more shows as full volume.
    return instance ? std::clamp(instance->volume * 10, 0.0f, 1.0f) : 0.0f;
}

void KYRecorder::OnFrame() {
    if (instance != this || !IsRecording() || !recordingBuffer) return;
    const int position = CurrentSample();
    const int count = position - lastSample;
    if (count >= 1) {
        // Positions count samples per channel, while the chunk holds the values of all channels,
        // hence the multiplication.
        std::vector<float> chunk(static_cast<size_t>(count) * recordingBuffer->Channels());
        recordingBuffer->GetData(chunk, lastSample);
        volume = MeanAbsolute(chunk);
        CheckThreshold(chunk, lastSample);
    }
    // A chunk in which the buffer wrapped is skipped, as is the first frame of a recording that
    // starts below the previous one's position.
    lastSample = position;
}

void KYRecorder::CheckThreshold(const std::vector<float>& samples, int startPosition) {
    float peak = 0;
    // The peak is on a scale of 0 to 100, as are the thresholds: a sample of -0.05 counts as 5.
    for (float x : samples) peak = std::max(peak, std::fabs(x) * 100);
    const int position = startPosition + static_cast<int>(samples.size());
    // aboveThreshold makes each crossing raise one event, not one per frame; a peak equal to the
    // threshold changes nothing. noiseDetected stays set until the next StartRecording, and
    // _Calibrate waits for it.
    if (!aboveThreshold && peak > currentThreshold) {
        noiseDetected = true;
        aboveThreshold = true;
        OnAboveThreshold.Invoke(position);
    } else if (aboveThreshold && peak < currentThreshold) {
        aboveThreshold = false;
        OnBelowThreshold.Invoke(position);
    }
}

void KYRecorder::StartRecording(bool loop, float length) {
    if (IsRecording()) return;
    noiseDetected = false;
    // Whole seconds are needed, so 2.3 becomes 3; a length of 0 takes the configured buffer size.
    const int seconds = length != 0 ? static_cast<int>(std::ceil(length)) : KYSettings::BufferSize();
    Write("Recorder: Starting recording, buffer size " + std::to_string(seconds) + "s");
    // Raised before the microphone is opened: listeners still see the previous recordingBuffer, or
    // null, and hear of a start that may yet fail.
    OnRecordStart.Invoke();
    recordingBuffer = host::Microphone::Start(microphoneName, loop, seconds, KYSettings::SampleRate());
    if (!recordingBuffer) Write("Recorder: " + host::Microphone::LastError(), host::LogLevel::Warning);
    // Routing playback to the loudspeaker while recording matters on iOS only; desktop and
    // Android have nothing to switch.
    KYRecorder& recorder = Instance();
    // The watch is started even when the microphone failed to open, so listeners still get
    // OnRecordEnd, with a null clip.
    recorder.StartRoutine(recorder._WatchRecordingEnd(++recordingCount));
}

host::Routine KYRecorder::_WatchRecordingEnd(long recording) {
    while (IsRecording() && recording == recordingCount) co_await host::WaitSeconds{host::GameClock::DeltaTime()};
    Write("Recorder: Finished recording");
    OnRecordEnd.Invoke(recordingBuffer, "");
}

void KYRecorder::StopRecording(float delay) {
    Write("Recorder: Stopping recording after " + GeneralFormat(delay) + "s");
    KYRecorder& recorder = Instance();
    recorder.StartRoutine(recorder._StopRecording(delay));
}

// Only ends the capture; _WatchRecordingEnd notices that and raises OnRecordEnd.
host::Routine KYRecorder::_StopRecording(float delay) {
    co_await host::WaitSeconds{delay};
    host::Microphone::End(microphoneName);
}

// Returns an empty clip, not null, when nothing was recorded. An endSample of 0 means the buffer's
// end. With a buffer of 48000, a span from 40000 to 8000 becomes 40000 to 56000, which is 16000
// samples; equal start and end give the whole buffer length.
std::shared_ptr<host::AudioClip> KYRecorder::ExtractClipFromBuffer(int startingSample, int endSample) {
    if (!recordingBuffer) {
        Write("Recorder: No recording to extract from", host::LogLevel::Warning);
        return host::AudioClip::Create("extract", 0, 1, KYSettings::SampleRate());
    }
    const int length = recordingBuffer->Samples();
    if (endSample == 0) {
        endSample = length;
    } else if (startingSample >= endSample) {
        endSample += length;  // the span runs past the buffer's end and on from its start
    }
    // Clamped after the wrap test above, so -500 to 1000 becomes the first 1000 samples and is not
    // taken for a wrapped span.
    startingSample = std::max(startingSample, 0);
    const int count = std::max(endSample - startingSample, 0);
    std::vector<float> samples(static_cast<size_t>(count) * recordingBuffer->Channels());
    recordingBuffer->GetData(samples, startingSample);
    return host::AudioClip::FromSamples("extract", std::move(samples), recordingBuffer->Channels(),
                                        recordingBuffer->Frequency());
}

void KYRecorder::ResetThreshold() {
    // ReduceThreshold and IncreaseThreshold change only currentThreshold, so the target still
    // holds the last default or calibrated value.
    currentThreshold = targetThreshold;
    Write("Recorder: Setting threshold to " + GeneralFormat(currentThreshold));
}

void KYRecorder::ReduceThreshold() {
    currentThreshold *= KYSettings::VolumeThresholdInterval();
    Write("Recorder: Reducing threshold to " + GeneralFormat(currentThreshold));
}

void KYRecorder::IncreaseThreshold() {
    // The inverse of ReduceThreshold: with an interval of 0.5, 8 falls to 4 there and returns to 8
    // here.
    currentThreshold *= 1 / KYSettings::VolumeThresholdInterval();
    Write("Recorder: Increasing threshold to " + GeneralFormat(currentThreshold));
}

void KYRecorder::SetDefaultThreshold() {
    targetThreshold = currentThreshold = KYSettings::DefaultVolumeThreshold();
    Write("Recorder: Setting threshold to default value - " + GeneralFormat(targetThreshold));
}

void KYRecorder::Calibrate() {
    Write("Recorder: Starting microphone calibration");
    KYRecorder& recorder = Instance();
    recorder.StartRoutine(recorder._Calibrate());
}

host::Routine KYRecorder::_Calibrate() {
    // Looping lets the wait for a sound outlast the buffer. The start also clears noiseDetected,
    // so an earlier noise does not end the wait.
    StartRecording(true, 0);
    if (!recordingBuffer) {
        // Without a microphone nothing can ever be heard; the threshold would sink forever.
        Write("Recorder: No microphone; calibration not possible", host::LogLevel::Warning);
        OnCalibrationComplete.Invoke(false);
        co_return;
    }
    double lastThresholdChange = host::GameClock::Time();
    int startingSample = 0;
    while (true) {
        if (noiseDetected) {
            Write("Recorder: Volume exceeded threshold; calibrating.");
            // Marks where the speech begins, then lets the capture run on so that the buffer holds
            // the span FinishCalibration reads.
            startingSample = CurrentSample();
            co_await host::WaitSeconds{static_cast<double>(KYSettings::CalibrationTime())};
            break;
        }
        // Lowers the threshold at most once a second, giving the speaker time to be heard at each
        // level.
        if (host::GameClock::Time() - lastThresholdChange > 1.0) {
            Write("Recorder: No sound detected; reducing threshold.");
            lastThresholdChange = host::GameClock::Time();
            ReduceThreshold();
        }
        // Gives control back so that OnFrame can run; without it noiseDetected could not change
        // and the loop would not end.
        co_await host::NextFrame{};
    }
    StopRecording(0);
    const bool success = FinishCalibration(startingSample);
    OnCalibrationComplete.Invoke(success);
    if (success) {
        Write("Recorder: Setting threshold to " + GeneralFormat(currentThreshold));
    } else {
        Write("Recorder: Not enough speech for calibration");
    }
}

bool KYRecorder::FinishCalibration(int startingSample) {
    // Three seconds at 16000 Hz on one channel make 48000 values.
    const auto count =
        static_cast<size_t>(KYSettings::CalibrationTime()) * KYSettings::SampleRate() * recordingBuffer->Channels();
    std::vector<float> samples(count);
    recordingBuffer->GetData(samples, startingSample);
    // Silence is cut first, as pauses would pull the mean down.
    auto trimmed = SavWav::TrimSilence(samples, KYSettings::SilenceTrimmingThreshold(), recordingBuffer->Channels(),
                                       recordingBuffer->Frequency(), 0);
    const std::vector<float>& kept = trimmed->Data();
    const size_t n = kept.size();
    // The deviation below divides by n - 1, so two values are the least it can work with. A false
    // result leaves targetThreshold as it was.
    if (n < 2) return false;
    double mean = 0;
    for (float x : kept) mean += std::fabs(x) * 100.0;
    mean /= static_cast<double>(n);
    double squares = 0;
    for (float x : kept) squares += (std::fabs(x) * 100.0 - mean) * (std::fabs(x) * 100.0 - mean);
    // Mean plus one standard deviation: samples 0.02 and 0.04 count as 2 and 4, with mean 3 and
    // deviation about 1.41, so the level is about 4.41.
    const auto level = static_cast<float>(mean + std::sqrt(squares / static_cast<double>(n - 1)));
    if (level <= 0.02f) return false;
    targetThreshold = currentThreshold = level;
    return true;
}

}  // namespace KrelbyLabs
