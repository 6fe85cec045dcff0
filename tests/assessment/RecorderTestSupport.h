/*
 * Supplies the common ground of the audio tests: a fixture with a headless host and scripted
 * microphone, generators for test sound, and a WAV reader independent of the code under test. The
 * fixture builds its folder and host first, then points the program at the folder and resets
 * static state; tests make a recorder themselves when they need one.
 */
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "assessment/KYFileManager.h"
#include "assessment/KYRecorder.h"
#include "assessment/KYSettings.h"
#include "assessment/KrelbyManager.h"
#include "host/audio/Audio.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/util/Paths.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"

namespace assessment_test {

// A headless host with the scripted microphone, a fresh data folder and default settings; the
// recorder's and file manager's process-wide state is cleared around each test.
class AudioClientTest : public ::testing::Test {
  protected:
    static constexpr int Rate = 16000;

    AudioClientTest() {
        // A subfolder, so that tests can look for files written outside the data folder but still
        // inside the temporary one.
        host::Paths::SetDataDir(dir.Path() + "/data");
        KrelbyLabs::KYSettings::ResetToDefaults();
        KrelbyLabs::KrelbyManager::ClearLog();
        ClearClientState();
    }
    ~AudioClientTest() override { ClearClientState(); }

    // These are static members that outlive a test's host, so leftovers would otherwise reach the
    // next test.
    static void ClearClientState() {
        using KrelbyLabs::KYFileManager;
        using KrelbyLabs::KYRecorder;
        KYRecorder::aboveThreshold = false;
        KYRecorder::noiseDetected = false;
        KYRecorder::recordingBuffer = nullptr;
        KYRecorder::microphoneName.clear();
    }

    // The recorder as the start-up manager makes it, after its first frame.
    KrelbyLabs::KYRecorder& MakeRecorder() {
        auto& recorder = host::HostObject::Create("Recorder").AddComponent<KrelbyLabs::KYRecorder>();
        host.RunFrames(1);
        return recorder;
    }

    std::string DataDir() const { return host::Paths::DataDir().string(); }

    static std::vector<float> Level(double seconds, float value) {
        // Parentheses matter here: they mean count and value, while braces would list two samples.
        return std::vector<float>(static_cast<size_t>(seconds * Rate), value);
    }
    static std::vector<float> Noise(double seconds, double amplitude = 0.3) {
        using zibbo::testsupport::SpeechFixture;
        return SpeechFixture::ToFloat(SpeechFixture::Noise(seconds, Rate, amplitude));
    }

    // Member order counts: the folder exists before the host and outlasts it, and mic refers to a
    // backend that is looked up once the host is built.
    zibbo::testsupport::TempDir dir{"zibbo-audio", zibbo::testsupport::TempEnvironment::Redirect};
    host::HeadlessHost host;
    host::HeadlessAudioBackend& mic = *host::Audio::Headless();
};

// A WAV file as an independent reader (libsndfile) sees it.
struct SndfileView {
    int rate = 0;
    int channels = 0;
    long frames = 0;
    std::vector<float> samples;
};

inline SndfileView ReadWithSndfile(const std::string& path) {
    SF_INFO info{};
    SndfileView view;
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    // A file that cannot be opened gives a view of zeros, which fails the callers' comparisons.
    if (!file) return view;
    view = {info.samplerate, info.channels, static_cast<long>(info.frames), {}};
    view.samples.resize(static_cast<size_t>(info.frames) * info.channels);
    // Counts single samples, not frames, so the size is frames times channels.
    sf_read_float(file, view.samples.data(), static_cast<sf_count_t>(view.samples.size()));
    sf_close(file);
    return view;
}

}  // namespace assessment_test
