#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "scorer/PronunciationScorer.h"

using zibbo::services::ParseWavUpload;
using zibbo::services::PronunciationScorer;
using zibbo::services::WavUpload;

namespace {

// About 1.5 s of a synthetic voice at espeak-ng's own rate (22050 Hz), so the resampler is measured too.
const WavUpload& Clip() {
    static const WavUpload clip = [] {
        const std::filesystem::path path = std::filesystem::temp_directory_path() / "zibbo-scorer-bench.wav";
        const std::string command = "espeak-ng -s 110 -v en-us -w '" + path.string() + "' elephant";
        WavUpload upload;
        if (std::system(command.c_str()) != 0) return upload;
        std::ifstream file(path, std::ios::binary);
        upload = ParseWavUpload(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
        std::filesystem::remove(path);
        return upload;
    }();
    return clip;
}

void BM_ScorerInit(benchmark::State& state) {
    for (auto _ : state) {
        PronunciationScorer scorer;
        benchmark::DoNotOptimize(scorer);
    }
}
BENCHMARK(BM_ScorerInit)->Unit(benchmark::kMillisecond);

void BM_ScorerScore(benchmark::State& state) {
    const WavUpload& clip = Clip();
    if (!clip.ok) {
        state.SkipWithError("espeak-ng could not make the clip");
        return;
    }
    PronunciationScorer scorer;
    int score = 0;
    for (auto _ : state) score = scorer.Score(clip.pcm, clip.sampleRate, "elephant").score;
    state.counters["score"] = score;
    state.counters["clip_seconds"] = static_cast<double>(clip.pcm.size()) / clip.sampleRate;
}
BENCHMARK(BM_ScorerScore)->Unit(benchmark::kMillisecond);

}  // namespace
