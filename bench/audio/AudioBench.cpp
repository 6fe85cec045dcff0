#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

#include "assessment/KYRecorder.h"
#include "assessment/KYSettings.h"
#include "assessment/SavWav.h"
#include "host/audio/Audio.h"
#include "host/audio/Microphone.h"
#include "host/backend/SdlAudioBackend.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/util/Paths.h"

namespace {

namespace fs = std::filesystem;
using KrelbyLabs::KYRecorder;
using KrelbyLabs::SavWav;

constexpr int Rate = 16000;

// A scratch folder for the files the benchmarks write, removed at exit.
const fs::path& ScratchDir() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "zibbo-bench-audio-XXXXXX").string();
        fs::path made = mkdtemp(pattern.data());
        host::Paths::SetDataDir(made);
        std::atexit([] { fs::remove_all(ScratchDir()); });
        return made;
    }();
    return dir;
}

// 10 s at 16 kHz: 2 s of near silence, 6 s of speech-like noise, 2 s of near silence.
const std::vector<float>& Recording() {
    static const std::vector<float> samples = [] {
        std::mt19937 engine(11);
        std::uniform_real_distribution<float> hiss(-0.005f, 0.005f);
        std::uniform_real_distribution<float> voice(-0.4f, 0.4f);
        std::vector<float> out(10 * Rate);
        for (size_t i = 0; i < out.size(); ++i) {
            bool speaking = i >= 2 * Rate && i < 8 * Rate;
            out[i] = speaking ? voice(engine) * std::fabs(std::sin(i * 0.002f)) : hiss(engine);
        }
        return out;
    }();
    return samples;
}

std::shared_ptr<host::AudioClip> Trim() {
    return SavWav::TrimSilence(Recording(), 0.02f, 1, Rate, 0);
}

void WriteWithSndfile(const fs::path& path, const host::AudioClip& clip) {
    SF_INFO info{};
    info.samplerate = clip.Frequency();
    info.channels = clip.Channels();
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    sf_writef_float(file, clip.Data().data(), clip.Samples());
    sf_close(file);
}

// What SavWav::Save adds to a plain write: fsync of the file, rename over the target, fsync of the folder.
void MakeDurable(const fs::path& temp, const fs::path& target) {
    int fd = open(temp.c_str(), O_RDONLY);
    fsync(fd);
    close(fd);
    fs::rename(temp, target);
    int folder = open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    fsync(folder);
    close(folder);
}

// The plain writes go to a file removed first, so neither side pays for the file system flushing a
// truncated file on close.
void WritePlain(const fs::path& path, const std::string& bytes) {
    fs::remove(path);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    benchmark::DoNotOptimize(write(fd, bytes.data(), bytes.size()));
    close(fd);
}

std::string SavWavImage(const host::AudioClip& clip) {
    std::string file = SavWav::CreateEmpty();
    SavWav::ConvertAndWrite(file, clip);
    SavWav::WriteHeader(file, clip);
    return file;
}

void CountBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Rate * 10 * 4);
}

// The floor of a durable save: the same bytes written to a temporary file with pwrite, then made
// durable as above.
void DurableFloor(const fs::path& temp, const fs::path& target, const std::string& bytes) {
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    benchmark::DoNotOptimize(pwrite(fd, bytes.data(), bytes.size(), 0));
    close(fd);
    MakeDurable(temp, target);
}

// SavWav::Save of a trimmed 10 s recording against the floor, one after the other in each
// iteration so both meet the disk in the same state; the goal is a ratio of 1.15 or less.
void BM_SavWavAgainstTheDurableFloor(benchmark::State& state) {
    host::Log::SetStderrLevel(host::LogLevel::Error);
    const auto clip = Trim();
    const std::string bytes = SavWavImage(*clip);
    const std::string ours = (ScratchDir() / "ours-against-floor").string();
    const fs::path temp = ScratchDir() / ".floor.tmp", target = ScratchDir() / "floor.wav";
    double savWav = 0, floor = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(SavWav::Save(ours, *clip));
        auto middle = std::chrono::steady_clock::now();
        DurableFloor(temp, target, bytes);
        auto end = std::chrono::steady_clock::now();
        savWav += std::chrono::duration<double, std::micro>(middle - start).count();
        floor += std::chrono::duration<double, std::micro>(end - middle).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["savwav_us"] = savWav / n;
    state.counters["floor_us"] = floor / n;
    state.counters["ratio"] = savWav / floor;
}
BENCHMARK(BM_SavWavAgainstTheDurableFloor)->Unit(benchmark::kMillisecond)->MinTime(2);

// What the frame that stops a turn's capture and the one that starts the next pay for the device:
// the microphone ended and started again on SDL's dummy driver, whose audio thread sleeps between
// its buffers (closing a device waits for that thread).
void BM_CaptureStopAndStartOnTheFrame(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    host::Audio::SetBackend(std::make_unique<host::SdlAudioBackend>());
    double stop = 0, start = 0;
    for (auto _ : state) {
        if (!host::Microphone::Start("", true, 10, Rate)) return state.SkipWithError("no capture");
        state.PauseTiming();
        for (int i = 0; i < 10; ++i) {
            host::Audio::Advance(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        state.ResumeTiming();
        auto before = std::chrono::steady_clock::now();
        host::Microphone::End("");
        auto after = std::chrono::steady_clock::now();
        host::Microphone::Start("", true, 10, Rate);
        auto started = std::chrono::steady_clock::now();
        host::Microphone::End("");
        stop += std::chrono::duration<double, std::milli>(after - before).count();
        start += std::chrono::duration<double, std::milli>(started - after).count();
    }
    host::Audio::Reset();
    const auto n = static_cast<double>(state.iterations());
    state.counters["stop_ms"] = stop / n;
    state.counters["start_ms"] = start / n;
}
BENCHMARK(BM_CaptureStopAndStartOnTheFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// Trim + durable save of 10 s at 16 kHz: SavWav::Save (temp file, fsync, rename, folder sync).
void BM_TrimAndSaveDurable_SavWav(benchmark::State& state) {
    host::Log::SetStderrLevel(host::LogLevel::Error);
    const std::string name = (ScratchDir() / "ours").string();
    for (auto _ : state) {
        auto clip = Trim();
        benchmark::DoNotOptimize(SavWav::Save(name, *clip));
    }
    CountBytes(state);
}
BENCHMARK(BM_TrimAndSaveDurable_SavWav)->Unit(benchmark::kMicrosecond);

// The reference: libsndfile given the same durability.
void BM_TrimAndSaveDurable_Sndfile(benchmark::State& state) {
    const fs::path temp = ScratchDir() / ".sndfile-durable.tmp";
    const fs::path path = ScratchDir() / "sndfile-durable.wav";
    for (auto _ : state) {
        auto clip = Trim();
        WriteWithSndfile(temp, *clip);
        MakeDurable(temp, path);
    }
    CountBytes(state);
}
BENCHMARK(BM_TrimAndSaveDurable_Sndfile)->Unit(benchmark::kMicrosecond);

// Trim + plain write (no fsync, no rename) of the file SavWav builds.
void BM_TrimAndSavePlain_SavWav(benchmark::State& state) {
    const fs::path path = ScratchDir() / "ours-plain.wav";
    for (auto _ : state) {
        auto clip = Trim();
        WritePlain(path, SavWavImage(*clip));
    }
    CountBytes(state);
}
BENCHMARK(BM_TrimAndSavePlain_SavWav)->Unit(benchmark::kMicrosecond);

// The reference: libsndfile's own plain write.
void BM_TrimAndSavePlain_Sndfile(benchmark::State& state) {
    const fs::path path = ScratchDir() / "sndfile-plain.wav";
    for (auto _ : state) {
        auto clip = Trim();
        fs::remove(path);
        WriteWithSndfile(path, *clip);
    }
    CountBytes(state);
}
BENCHMARK(BM_TrimAndSavePlain_Sndfile)->Unit(benchmark::kMicrosecond);

// The conversion alone, float samples to the 16-bit file image.
void BM_ConvertTenSeconds_SavWav(benchmark::State& state) {
    auto clip = host::AudioClip::FromSamples("ten", Recording(), 1, Rate);
    for (auto _ : state) {
        std::string file = SavWavImage(*clip);
        benchmark::DoNotOptimize(file.data());
    }
    CountBytes(state);
}
BENCHMARK(BM_ConvertTenSeconds_SavWav)->Unit(benchmark::kMicrosecond);

// A full 10 s looping buffer, cut from its write position all the way round to it.
void BM_ExtractFullBuffer(benchmark::State& state) {
    host::Log::SetStderrLevel(host::LogLevel::Error);
    KrelbyLabs::KYSettings::SetDebugOutput(0);
    host::HeadlessHost host;
    host::HostObject::Create("Recorder").AddComponent<KYRecorder>();
    host.RunFrames(1);
    KYRecorder::StartRecording(true, 0);
    host::Audio::Headless()->Speak(Recording(), Rate);
    host.RunSeconds(13.5);
    const int position = KYRecorder::CurrentSample();
    for (auto _ : state) {
        auto clip = KYRecorder::ExtractClipFromBuffer(position, position);
        benchmark::DoNotOptimize(clip->Data().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * KYRecorder::BufferSize() * 4);
    KYRecorder::StopRecording(0);
    host.RunFrames(2);
}
BENCHMARK(BM_ExtractFullBuffer)->Unit(benchmark::kMicrosecond);

// The floor for the cut: copying the same number of samples into a new vector.
void BM_CopyTenSecondsBaseline(benchmark::State& state) {
    const std::vector<float>& samples = Recording();
    for (auto _ : state) {
        std::vector<float> copy(samples.begin(), samples.end());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Rate * 10 * 4);
}
BENCHMARK(BM_CopyTenSecondsBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
