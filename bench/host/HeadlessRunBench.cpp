// Memory over a long headless run with sound playing all along: the process's resident size after
// the first minute and after half an hour (virtual time), with the kept output window as it is now
// and, for reference, the ten minutes it used to be.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>

#include "host/audio/Audio.h"
#include "host/audio/AudioSource.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"

namespace {

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024 * 1024);
}

void LongRunWithSound(benchmark::State& state, double keepSeconds) {
    host::HeadlessHost host;
    host::Audio::SetBackend(std::make_unique<host::HeadlessAudioBackend>(
        host::HeadlessAudioBackend::DefaultOutputRate, 1, keepSeconds));
    auto& source = host::HostObject::Create("Music").AddComponent<host::AudioSource>();
    std::vector<float> tone(48000);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = (i % 100) / 200.0f;
    source.SetClip(host::AudioClip::FromSamples("tone", tone, 1, 48000));
    source.SetLoop(true);
    source.Play();
    double afterAMinute = 0, atTheEnd = 0;
    for (auto _ : state) {
        host.RunSeconds(60);
        afterAMinute = ResidentMegabytes();
        host.RunSeconds(29 * 60);
        atTheEnd = ResidentMegabytes();
    }
    state.counters["rss_after_1min_MB"] = afterAMinute;
    state.counters["rss_after_30min_MB"] = atTheEnd;
    state.counters["growth_MB"] = atTheEnd - afterAMinute;
    host::Audio::Reset();
}
// Bounded first: memory the reference takes may stay with the process.
void BM_HeadlessHalfHourWithSound(benchmark::State& state) {
    LongRunWithSound(state, host::HeadlessAudioBackend::DefaultOutputKeepSeconds);
}
void BM_HeadlessHalfHourWithSoundKeepingTenMinutes(benchmark::State& state) { LongRunWithSound(state, 600); }
BENCHMARK(BM_HeadlessHalfHourWithSound)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessHalfHourWithSoundKeepingTenMinutes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
