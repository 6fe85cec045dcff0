#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "accounts/UserManager.h"
#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/backend/HeadlessHost.h"
#include "host/backend/OffscreenTarget.h"
#include "host/camera/CameraFeed.h"
#include "host/core/HostObject.h"
#include "host/core/SceneManager.h"
#include "host/ui/Canvas.h"
#include "host/ui/DrawList.h"
#include "host/ui/Image.h"
#include "host/ui/Picture.h"
#include "host/ui/ScreenCapture.h"
#include "host/ui/UiSystem.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "lesson/faces/FunnyFaces.h"
#include "scenes/Scenes.h"
#include "support/TempDir.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The faces game as the child sees it before pressing: the camera (the moving test pattern,
// 640 × 480 at 30 frames a second) filling a 1280 × 720 screen, Zibbo in front.
struct FacesScreen {
    FacesScreen() {
        host::Paths::SetDataDir(dir.Path() + "/data");
        host::Prefs::Reload();
        host::Canvas::SetScreenSize(kWidth, kHeight);
        Scenes::Register();
        UserManager::AddUser("Mia", "");
        host::SceneManager::LoadScene("FunnyFaces");
        host.RunSeconds(1);
        auto found = host::HostObject::FindObjectsOfType<FunnyFaces>();
        faces = found.empty() ? nullptr : found.front();
    }

    zibbo::testsupport::TempDir dir{"zibbo-bench-games", zibbo::testsupport::TempEnvironment::Redirect};
    host::HeadlessHost host;
    FunnyFaces* faces = nullptr;
};

// One frame of the game stepped and drawn whole at 1280 × 720 as the window draws it when the
// camera's picture changes (recorded, then drawn without what the opaque feed covers), with the
// feed shown and, in the same iteration, hidden: the camera delivers in real time, so the frames
// that take a new camera picture are counted, and timed apart. The goal: 3 ms, and 1.3 times the
// screen without it.
void BM_FacesFrameWithAndWithoutTheFeed(benchmark::State& state) {
    FacesScreen screen;
    if (!screen.faces || !screen.faces->cameraTexture) {
        state.SkipWithError("the faces game did not start its camera");
        return;
    }
    host::OffscreenTarget target(kWidth, kHeight);
    auto& feed = screen.faces->cameraFeed->Object();
    const auto drawn = [&] {
        const auto start = std::chrono::steady_clock::now();
        host::DrawList frame(target.Draw());
        host::UiSystem::Draw(frame);
        frame.Replay(frame.Everything());
        target.Draw().EndFrame();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    const long before = screen.faces->cameraTexture->FramesDelivered();
    // A frame that took a new camera picture swaps the picture's buffer.
    const auto pixelsNow = [&] { return screen.faces->cameraTexture->GetPicture()->Pixels().data(); };
    const uint8_t* shown = pixelsNow();
    double withFeed = 0, withoutFeed = 0, withNewPicture = 0;
    long newPictures = 0;
    for (auto _ : state) {
        screen.host.RunFrames(1);
        const double ms = drawn();
        withFeed += ms;
        if (pixelsNow() != shown) {
            shown = pixelsNow();
            withNewPicture += ms;
            ++newPictures;
        }
        feed.SetActive(false);
        withoutFeed += drawn();
        feed.SetActive(true);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["feed_ms"] = withFeed / n;
    state.counters["no_feed_ms"] = withoutFeed / n;
    state.counters["ratio"] = withFeed / withoutFeed;
    // In a window drawn at the camera's pace every drawn frame is one of these.
    state.counters["new_picture_ms"] = newPictures > 0 ? withNewPicture / static_cast<double>(newPictures) : 0;
    state.counters["new_picture_ratio"] =
        newPictures > 0 ? (withNewPicture / static_cast<double>(newPictures)) / (withoutFeed / n) : 0;
    state.counters["cameraFrames"] = static_cast<double>(screen.faces->cameraTexture->FramesDelivered() - before);
}
BENCHMARK(BM_FacesFrameWithAndWithoutTheFeed)->Unit(benchmark::kMillisecond)->MinTime(3);

// What a snapshot costs the frame it is taken in: reading the drawn pixels and handing them on.
void BM_SnapshotOnTheFrame(benchmark::State& state) {
    FacesScreen screen;
    host::OffscreenTarget target(kWidth, kHeight);
    host::UiSystem::Draw(target.Draw());
    const std::filesystem::path file = screen.dir.Path() + "/photo.png";
    for (auto _ : state) {
        host::ScreenCapture::CaptureScreenshot(file);
        host::ScreenCapture::Fulfil(target.Capture());
        state.PauseTiming();
        host::ScreenCapture::Flush();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SnapshotOnTheFrame)->Unit(benchmark::kMillisecond);

// The snapshot's own thread: the drawn screen encoded as PNG and written.
void BM_SnapshotEncodeAndWrite(benchmark::State& state) {
    FacesScreen screen;
    host::OffscreenTarget target(kWidth, kHeight);
    host::UiSystem::Draw(target.Draw());
    const auto drawn = target.Capture();
    const std::string file = screen.dir.Path() + "/photo.png";
    for (auto _ : state) benchmark::DoNotOptimize(drawn->SavePng(file));
}
BENCHMARK(BM_SnapshotEncodeAndWrite)->Unit(benchmark::kMillisecond);

// From a replay button's press to its first 10 ms of sound: the child's 6 s recording at the
// button's pitch (x 100).
void BM_PitchedPlaybackStart(benchmark::State& state) {
    host::HeadlessHost host;
    const float pitch = static_cast<float>(state.range(0)) / 100;
    std::vector<float> recording(6 * 16000);
    for (size_t i = 0; i < recording.size(); ++i) recording[i] = 0.3f * static_cast<float>(i % 73) / 73;
    auto& source = host::HostObject::Create("Playback").AddComponent<host::AudioSource>();
    source.SetClip(host::AudioClip::FromSamples("recording", recording, 1, 16000));
    std::vector<float> out(480);
    for (auto _ : state) {
        source.SetPitch(pitch);
        source.Play();
        host::Audio::GetMixer().Mix(out.data(), static_cast<int>(out.size()), 48000, 1);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PitchedPlaybackStart)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
