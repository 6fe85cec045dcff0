#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/audio/Microphone.h"
#include "host/backend/SdlAudioBackend.h"
#include "host/core/Log.h"
#include "support/TempDir.h"

namespace {

using host::Audio;
using host::Microphone;
using host::SdlAudioBackend;
using zibbo::testsupport::TempDir;

// Sets one environment variable for the test and restores it afterwards.
class ScopedEnv {
  public:
    // Keeps the bare name pointer, so the name must outlive this object; a string literal does.
    // The old value is copied, as setenv may invalidate what getenv returned.
    ScopedEnv(const char* name, const std::string& value) : name(name) {
        if (const char* old = std::getenv(name)) previous = old;
        setenv(name, value.c_str(), 1);
    }
    // A variable that did not exist before is removed again, not left behind with an empty value.
    ~ScopedEnv() { previous ? setenv(name, previous->c_str(), 1) : unsetenv(name); }

  private:
    const char* name;
    std::optional<std::string> previous;
};

// Advances Audio by 1/60 s after about every 16 ms of real time. It returns silently at the
// deadline too, so a caller waiting for a condition must check it again afterwards.
void AdvanceRealTime(
    double seconds, const std::function<bool()>& done = [] { return false; }) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end && !done()) {
        Audio::Advance(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}

class SdlAudioBackendTest : public ::testing::Test {
  protected:
    // Runs after the locals of the test body are gone, so the environment is already restored
    // here.
    void TearDown() override { Audio::Reset(); }
};

TEST_F(SdlAudioBackendTest, DummyDriverOpensOutputAndCapture) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto backend = std::make_unique<SdlAudioBackend>();
    EXPECT_TRUE(backend->HasOutput());
    Audio::SetBackend(std::move(backend));
    auto clip = Microphone::Start("", true, 1, 16000);
    ASSERT_NE(clip, nullptr) << Microphone::LastError();
    EXPECT_TRUE(Microphone::IsRecording(""));
    AdvanceRealTime(0.1);
    Microphone::End("");
}

TEST_F(SdlAudioBackendTest, DiskDriverCapturesTheFileAndPlaysIntoTheOutputFile) {
    TempDir dir("zibbo-sdl");
    const std::string in = dir.Path() + "/in.raw";
    const std::string out = dir.Path() + "/out.raw";
    std::vector<float> spoken(8000);
    // A ramp from 0 to 0.495 that repeats every 100 samples; 8000 samples are half a second at 16
    // kHz.
    for (size_t i = 0; i < spoken.size(); ++i) spoken[i] = static_cast<float>(i % 100) / 200.0f;
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(spoken.data()),
               static_cast<std::streamsize>(spoken.size() * sizeof(float)));
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv input("SDL_DISKAUDIOFILEIN", in);
    ScopedEnv output("SDL_DISKAUDIOFILE", out);
    Audio::SetBackend(std::make_unique<SdlAudioBackend>());

    auto clip = Microphone::Start("", true, 1, 16000);
    ASSERT_NE(clip, nullptr) << Microphone::LastError();
    host::AudioSource source;
    source.SetClip(host::AudioClip::FromSamples("level", std::vector<float>(2400, 0.5f), 1, 48000));
    source.Play();
    AdvanceRealTime(3.0, [] { return Microphone::GetPosition("") >= 8000; });
    ASSERT_GE(Microphone::GetPosition(""), 8000);
    // Steps of 37 share no factor with the ramp's 100, so the checked samples fall on different
    // points of it.
    for (size_t i = 0; i < spoken.size(); i += 37) EXPECT_FLOAT_EQ(clip->Data()[i], spoken[i]) << i;
    EXPECT_FALSE(source.IsPlaying());
    Audio::Reset();  // closes the devices, so the output file is complete

    std::ifstream written(out, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(written)), {});
    std::vector<float> frames(bytes.size() / sizeof(float));
    std::memcpy(frames.data(), bytes.data(), frames.size() * sizeof(float));
    // The mono clip's 2400 samples must appear twice each, giving 4800 exact values of 0.5;
    // resampling or a volume change would break the count.
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 0.5f), 2 * 2400) << "both channels of every frame";
}

// The device opens in the background, so the refusal may come a few frames after the start. The
// dummy driver has only its default microphone, so one asked for by another name is refused on any
// machine, with or without a sound card.
TEST_F(SdlAudioBackendTest, AMicrophoneThatCannotBeOpenedIsReported) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    host::LogCapture log;
    Audio::SetBackend(std::make_unique<SdlAudioBackend>());
    Microphone::Start("no such microphone", false, 10, 16000);
    AdvanceRealTime(10.0, [] { return !Microphone::IsRecording(""); });
    EXPECT_FALSE(Microphone::IsRecording(""));
    EXPECT_NE(Microphone::LastError().find("no microphone"), std::string::npos) << Microphone::LastError();
    EXPECT_TRUE(log.Contains("Microphone: no microphone")) << log.All();
}

// A turn stops the capture and the next starts it again at once: the new device is the one read,
// and the old one, still closing, is never read again.
TEST_F(SdlAudioBackendTest, ACaptureStartedAgainRightAfterItsEndHearsTheNewDevice) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    Audio::SetBackend(std::make_unique<SdlAudioBackend>());
    for (int take = 0; take < 3; ++take) {
        ASSERT_NE(Microphone::Start("", true, 1, 16000), nullptr) << Microphone::LastError();
        AdvanceRealTime(3.0, [] { return Microphone::GetPosition("") > 1600; });
        EXPECT_GT(Microphone::GetPosition(""), 1600) << "take " << take;
        Microphone::End("");
        EXPECT_FALSE(Microphone::IsRecording(""));
    }
}

}  // namespace
