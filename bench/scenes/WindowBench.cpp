// The real title and lesson screens in a real window (run under xvfb-run; without a display SDL's
// dummy driver stands in), each left alone as a child would leave it, the local services behind
// them: the share of a core the window takes, the processor time per frame, and the frames run and
// shown a second. With WINDOW_RENDERER=gl the window draws through GL (Mesa's llvmpipe here).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "accounts/UserManager.h"
#include "assessment/KYSettings.h"
#include "host/backend/SdlHost.h"
#include "host/core/SceneManager.h"
#include "host/net/Network.h"
#include "host/ui/UiDriver.h"
#include "host/util/BuildSettings.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "lesson/intro/PhonicsIntro.h"
#include "scenes/PersistentManagers.h"
#include "scenes/Scenes.h"
#include "support/LocalServices.h"
#include "support/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

host::WindowTarget::Kind Drawing() {
    const char* asked = std::getenv("WINDOW_RENDERER");
    if (asked && std::string(asked) == "gl") return host::WindowTarget::Kind::Gl;
    return host::WindowTarget::Kind::Automatic;
}

// A family with one child at the local services, and the window open at 1280 × 720.
struct WindowRun {
    WindowRun() {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        host::Paths::SetDataDir(dir.Path() + "/data");
        host::Prefs::Reload();
        UserManager::ResetState();
        PhonicsIntro::currentSet = nullptr;
        host::BuildSettings::Set("wordContentUrl", services.BaseUrl() + "words/content");
        host::BuildSettings::Set("makerUrl", services.MakerUrl());
        host::BuildSettings::Set("adsUrl", services.BaseUrl() + "ads/list");
        host::Network::SetForcedReachability(host::NetworkReachability::ViaLocalArea);
        KrelbyLabs::KYSettings::ResetToDefaults();
        KrelbyLabs::KYSettings::SetApiURL(services.AssessmentUrl());
        KrelbyLabs::KYSettings::SetAppKey(services.Settings().appKey);
        Scenes::Register();
        PersistentManagers::Ensure();
        UserManager::AddUser("Mia", services.ChildToken("Mia"));
    }
    ~WindowRun() {
        host::Network::SetForcedReachability(std::nullopt);
        UserManager::ResetState();
        PhonicsIntro::currentSet = nullptr;
    }

    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            window->Frame();
            if (done()) return true;
        }
        return false;
    }

    // The figures of `seconds` of frames.
    void Measure(benchmark::State& state, double seconds) {
        long frames = 0;
        const long shownBefore = window->FramesShown();
        const double cpuStart = CpuSeconds();
        const auto start = Clock::now();
        for (const auto end = start + std::chrono::duration<double>(seconds); Clock::now() < end; ++frames) {
            window->Frame();
        }
        const double cpu = CpuSeconds() - cpuStart;
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["core_pct"] = 100 * cpu / wall;
        state.counters["cpu_ms_per_frame"] = 1000 * cpu / static_cast<double>(frames);
        state.counters["frames_per_s"] = static_cast<double>(frames) / wall;
        state.counters["shown_per_s"] = static_cast<double>(window->FramesShown() - shownBefore) / wall;
    }

    zibbo::testsupport::TempDir dir{"zibbo-bench-window", zibbo::testsupport::TempEnvironment::Redirect};
    zibbo::testsupport::LocalServices services;
    std::optional<host::SdlHost> window{std::in_place, [] {
                                            host::SdlHost::Options options;
                                            options.drawing = Drawing();
                                            return options;
                                        }()};
};

// The title with its child's name, Zibbo and the pulsing Play, after 3 s to settle.
void BM_WindowFramesPaced(benchmark::State& state) {
    WindowRun run;
    if (!run.window->IsValid()) return state.SkipWithError("no window");
    host::SceneManager::LoadScene("Title");
    run.RunUntil([] { return false; }, 3);
    for (auto _ : state) run.Measure(state, 10);
}
BENCHMARK(BM_WindowFramesPaced)->Iterations(1)->Unit(benchmark::kMillisecond);

// The lesson's first phonic said and shown, Next waiting for the child.
void BM_WindowLessonFramesPaced(benchmark::State& state) {
    WindowRun run;
    if (!run.window->IsValid()) return state.SkipWithError("no window");
    host::SceneManager::LoadScene("PhonicsIntro");
    if (!run.RunUntil([] { return host::UiDriver::IsVisible("LessonCanvas/LessonArea/Board/Next"); }, 90)) {
        return state.SkipWithError("the lesson never showed Next");
    }
    run.RunUntil([] { return false; }, 2);
    for (auto _ : state) run.Measure(state, 10);
}
BENCHMARK(BM_WindowLessonFramesPaced)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
