// What a window costs in memory as it grows: the title scene in a real window of 1280 × 720 and of
// 7680 × 4320, the resident size after a second of frames (each size best run alone, with
// --benchmark_filter=Window.*/7680: a process never gives its pages back to the counter). Run it under a display that large
// (xvfb-run -a -s "-screen 0 7800x4400x24" build/bench/bench_scenes --benchmark_filter=Window);
// with SDL's dummy video driver it measures the software renderer instead.
#include <benchmark/benchmark.h>

#include <fstream>
#include <unistd.h>

#include "host/backend/SdlHost.h"
#include "host/core/SceneManager.h"
#include "host/ui/Canvas.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "scenes/Scenes.h"
#include "support/TempDir.h"

namespace {

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

void BM_TitleInAWindowResidentSize(benchmark::State& state) {
    zibbo::testsupport::TempDir dir{"zibbo-bench-window", zibbo::testsupport::TempEnvironment::Redirect};
    host::Paths::SetDataDir(dir.Path() + "/data");
    host::Prefs::Reload();
    const double before = ResidentMegabytes();
    host::SdlHost::Options options;
    options.width = static_cast<int>(state.range(0));
    options.height = static_cast<int>(state.range(1));
    host::SdlHost window(options);
    if (!window.IsValid()) return state.SkipWithError("no window");
    Scenes::Register();
    host::SceneManager::LoadScene("Title");
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) window.Frame();
    }
    state.counters["screen_px"] = host::Canvas::ScreenWidth() * host::Canvas::ScreenHeight();
    state.counters["rss_mb"] = ResidentMegabytes();
    state.counters["window_mb"] = ResidentMegabytes() - before;  // what the window and its scene added
}
BENCHMARK(BM_TitleInAWindowResidentSize)->Args({1280, 720})->Args({7680, 4320})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
