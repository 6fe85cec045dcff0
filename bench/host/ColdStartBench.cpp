// Cold start of the app to a drawn first screen: the local services start, the first scene runs
// and is drawn. Every run counts, so the counters give the spread.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/util/TempFolder.h"

extern char** environ;

namespace {

// The milliseconds from the start of `zibbo --screenshot` until it says its first screen is drawn
// (before the picture is encoded and the app and its services end); negative when it failed.
double TimedRun(const std::string& picture) {
    std::vector<std::string> args{ZIBBO_APP_BIN, "--screenshot", picture, "--after", "0.1", "--size", "640x480"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int log[2];
    if (pipe(log) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, log[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, log[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(log[1]);
    std::optional<std::chrono::steady_clock::time_point> drawn;
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = read(log[0], chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<size_t>(got));
        if (!drawn && text.find("App: the first screen is drawn") != std::string::npos) {
            drawn = std::chrono::steady_clock::now();
        }
    }
    close(log[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || !drawn) {
        return -1;
    }
    return std::chrono::duration<double, std::milli>(*drawn - start).count();
}

// The cores this process may run on (taskset may hold it to a few).
unsigned CoresGiven() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0) return static_cast<unsigned>(CPU_COUNT(&cores));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Keeps every core it may use busy with work of its own while it lives: the machine a child's
// parent may have running other programs, or one where others build.
class BusyMachine {
  public:
    explicit BusyMachine(bool busy) {
        if (!busy) return;
        for (unsigned i = 0; i < CoresGiven(); ++i) {
            spinners.emplace_back([this] {
                unsigned long spin = 0;
                while (!done) benchmark::DoNotOptimize(++spin);
            });
        }
    }
    ~BusyMachine() {
        done = true;
        for (auto& spinner : spinners) spinner.join();
    }

    size_t Cores() const { return spinners.size(); }

  private:
    std::atomic<bool> done = false;
    std::vector<std::thread> spinners;
};

// Arg 1: with every core kept busy meanwhile.
void BM_ColdStartToFirstScreen(benchmark::State& state) {
    host::TempFolder home("zibbo-bench-start");
    setenv("HOME", home.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", (home.Path() + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home.Path() + "/config").c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<double> runs;
    BusyMachine machine(state.range(0) == 1);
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
    state.counters["cores_kept_busy"] = static_cast<double>(machine.Cores());
    state.counters["runs_over_300ms"] =
        static_cast<double>(std::count_if(runs.begin(), runs.end(), [](double ms) { return ms > 300; }));
}
BENCHMARK(BM_ColdStartToFirstScreen)->Arg(0)->Arg(1)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
