#include "assessment/SavWav.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "assessment/KrelbyManager.h"
#include "host/util/Paths.h"

namespace KrelbyLabs {

namespace {

void PutLe(std::string& file, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool EndsWithWav(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".wav";
}

bool IsLoud(float sample, float min) {
    return std::fabs(sample) > min;
}

}  // namespace

bool SavWav::Save(const std::string& filename, const host::AudioClip& clip) {
    std::filesystem::path target = host::Paths::ResolveInDataDir(EndsWithWav(filename) ? filename : filename + ".wav");
    if (target.empty()) {
        KrelbyManager::Write(DebugFlag::FileManager,
                             "File manager: Refusing to write outside the data folder: " + filename,
                             host::LogLevel::Error);
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    if (error) {
        KrelbyManager::Write(
            DebugFlag::FileManager,
            "File manager: Cannot create folder " + target.parent_path().string() + ": " + error.message(),
            host::LogLevel::Error);
        return false;
    }
    std::string file = CreateEmpty();
    ConvertAndWrite(file, clip);
    WriteHeader(file, clip);
    return host::Paths::WriteFileAtomic(target, file);
}

std::string SavWav::CreateEmpty() {
    return std::string(HEADER_SIZE, '\0');
}

void SavWav::ConvertAndWrite(std::string& file, const host::AudioClip& clip) {
    const std::vector<float>& samples = clip.Data();
    size_t at = file.size();
    file.resize(at + samples.size() * 2);
    for (float sample : samples) {
        // Truncation toward zero, unclamped: the samples come from the microphone within -1..1.
        auto value = static_cast<int16_t>(sample * 32767.0f);
        PutLe(file, at, static_cast<uint16_t>(value), 2);
        at += 2;
    }
}

void SavWav::WriteHeader(std::string& file, const host::AudioClip& clip) {
    const auto channels = static_cast<uint32_t>(clip.Channels());
    const auto frequency = static_cast<uint32_t>(clip.Frequency());
    const auto dataBytes = static_cast<uint32_t>(clip.Samples()) * channels * 2;
    file.replace(0, 4, "RIFF");
    PutLe(file, 4, static_cast<uint32_t>(file.size() - 8), 4);
    file.replace(8, 8, "WAVEfmt ");
    PutLe(file, 16, 16, 4);
    PutLe(file, 20, 1, 2);
    PutLe(file, 22, channels, 2);
    PutLe(file, 24, frequency, 4);
    PutLe(file, 28, frequency * channels * 2, 4);
    PutLe(file, 32, channels * 2, 2);
    PutLe(file, 34, 16, 2);
    file.replace(36, 4, "data");
    PutLe(file, 40, dataBytes, 4);
}

std::shared_ptr<host::AudioClip> SavWav::TrimSilence(const std::vector<float>& samples, float min, int channels, int hz,
                                                     int startPoint) {
    const size_t count = samples.size();
    size_t i = std::min(static_cast<size_t>(std::max(startPoint, 0)), count);
    while (i < count && !IsLoud(samples[i], min)) ++i;
    // At least one sample always goes from the front, even when the sound starts at once.
    const size_t begin = std::min(count, i > TrimMargin + 1 ? i - TrimMargin : 1);
    // The last loud sample of the shortened list, never its first entry.
    size_t last = 0;
    for (size_t k = count; k > begin + 1; --k) {
        if (IsLoud(samples[k - 1], min)) {
            last = k - 1 - begin;
            break;
        }
    }
    const size_t end = std::min(count, begin + last + TrimMargin);
    return host::AudioClip::FromSamples(
        "TempClip",
        std::vector<float>(samples.begin() + static_cast<long>(begin), samples.begin() + static_cast<long>(end)),
        channels, hz);
}

std::shared_ptr<host::AudioClip> SavWav::TrimSilence(const host::AudioClip& clip, float min, int startPoint) {
    return TrimSilence(clip.Data(), min, clip.Channels(), clip.Frequency(), startPoint);
}

}  // namespace KrelbyLabs
