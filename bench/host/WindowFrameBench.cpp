// The window's frame loop on SDL's software renderer, which never waits for the display: how much
// of a core it takes with the frame pacing and without.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>

#include "host/backend/SdlHost.h"

namespace {

// Sums user and system time over all threads of the process, so the difference between two calls
// can exceed the wall time between them.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void WindowLoop(benchmark::State& state, bool paced) {
    // Set before the window is constructed, since SDL reads its driver choice from the environment
    // when it initialises; the 1 replaces any value already there.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    host::SdlHost::Options options;
    options.width = 640;
    options.height = 480;
    options.paced = paced;
    host::SdlHost window(options);
    if (!window.IsValid()) return state.SkipWithError("no window");
    long frames = 0;
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double cpuStart = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        const auto end = start + std::chrono::seconds(2);
        // The deadline is checked only between frames, so the last one may run past the 2 s; the
        // rates therefore divide by the measured wall time.
        for (; std::chrono::steady_clock::now() < end; ++frames) window.Frame();
        cpu += CpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["frames_per_s"] = frames / wall;
    // 100 is one core fully used: 0.5 s of CPU over 2 s of wall time gives 25.
    state.counters["core_pct"] = 100 * cpu / wall;
}
void BM_WindowFramesPaced(benchmark::State& state) { WindowLoop(state, true); }
void BM_WindowFramesUnpaced(benchmark::State& state) { WindowLoop(state, false); }
// A single iteration already spans two seconds of frames.
BENCHMARK(BM_WindowFramesPaced)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowFramesUnpaced)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
