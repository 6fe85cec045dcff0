// Cold start of the app to a drawn first screen and back out: the local services start, the first
// scene runs and is drawn, the services stop. Every run counts, so the counters give the spread.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/util/TempFolder.h"

extern char** environ;

namespace {

// One run of `zibbo --screenshot`, in milliseconds; negative when it failed. The picture is small:
// encoding a full-size PNG is a cost of the screenshot, not of starting.
double TimedRun(const std::string& picture) {
    std::vector<std::string> args{ZIBBO_APP_BIN, "--screenshot", picture, "--after", "0.1", "--size", "640x480"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_ColdStartToFirstScreen(benchmark::State& state) {
    host::TempFolder home("zibbo-bench-start");
    setenv("HOME", home.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", (home.Path() + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<double> runs;
    for (auto _ : state) {
        const double ms = TimedRun(home.Path() + "/first.png");
        if (ms < 0) return state.SkipWithError("the app did not run to its end");
        runs.push_back(ms);
    }
    std::sort(runs.begin(), runs.end());
    const auto at = [&](double fraction) { return runs[static_cast<size_t>(fraction * (runs.size() - 1))]; };
    state.counters["min_ms"] = runs.front();
    state.counters["median_ms"] = at(0.5);
    state.counters["p90_ms"] = at(0.9);
    state.counters["max_ms"] = runs.back();
    state.counters["runs_over_300ms"] =
        static_cast<double>(std::count_if(runs.begin(), runs.end(), [](double ms) { return ms > 300; }));
}
BENCHMARK(BM_ColdStartToFirstScreen)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
