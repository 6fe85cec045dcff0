/*
 * Times saving the preferences in two shapes: one 100 KiB value rewritten on every save, and one
 * small integer changed among a thousand stored strings. Each benchmark first creates a scratch
 * folder, which redirects the process-wide data path and reloads the preferences, then sets a
 * value and saves it inside the timed loop.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "host/util/Paths.h"
#include "host/util/Prefs.h"

namespace {

using host::Paths;
using host::Prefs;

// A fresh data folder per benchmark, so every run starts from the same empty store.
class ScratchDataDir {
  public:
    ScratchDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zibbo-bench-XXXXXX").string();
        // mkdtemp replaces the six X's inside pattern itself, so the string then holds the real
        // folder name.
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
        Paths::SetDataDir(path);
        Prefs::Reload();
    }
    ~ScratchDataDir() {
        Prefs::Reload();
        Paths::SetDataDir({});
        std::error_code ignored;
        // The overload taking an error code reports failure without throwing, as a destructor
        // needs.
        std::filesystem::remove_all(path, ignored);
    }
    ScratchDataDir(const ScratchDataDir&) = delete;
    ScratchDataDir& operator=(const ScratchDataDir&) = delete;

  private:
    std::filesystem::path path;
};

void SaveLargeValue(benchmark::State& state) {
    ScratchDataDir dir;
    std::string value(100 * 1024, 'q');
    int counter = 0;
    for (auto _ : state) {
        // SQLite skips rewriting identical content, so every save gets a different value.
        std::string stamp = std::to_string(++counter);
        // Overwrites leading characters without changing the length: save 12 starts with "12q" and
        // is still 102,400 bytes.
        value.replace(0, stamp.size(), stamp);
        Prefs::SetString("users", value);
        if (!Prefs::Save()) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * value.size()));
}
BENCHMARK(SaveLargeValue)->Unit(benchmark::kMicrosecond);

void SaveSmallKeyAmongMany(benchmark::State& state) {
    ScratchDataDir dir;
    for (int i = 0; i < 1000; ++i) Prefs::SetString("key" + std::to_string(i), std::string(64, 'k'));
    Prefs::Save();
    int counter = 0;
    for (auto _ : state) {
        Prefs::SetInt("KY_deviceId", ++counter);
        if (!Prefs::Save()) state.SkipWithError("save failed");
    }
}
BENCHMARK(SaveSmallKeyAmongMany)->Unit(benchmark::kMicrosecond);

}  // namespace
