#include "assessment/SavWav.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "assessment/KrelbyManager.h"
#include "host/util/Paths.h"

namespace KrelbyLabs {

namespace {

constexpr uint32_t signBit = 0x80000000u;
constexpr uint32_t oneBits = 0x3F800000u;       // 1.0f
constexpr uint32_t infinityBits = 0x7F800000u;  // above it: NaN

void PutLe(std::string& file, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

bool EndsWithWav(const std::string& name) {
    if (name.size() < 4) return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".wav";
}

// x × 32767 truncated toward zero, with x clamped to -1..1 and a NaN written as silence. The clamp
// works on the float's bits (sign apart, the magnitudes of finite floats order like their bit
// patterns), so the compiler turns a block of these into a few vector instructions.
int16_t ToPcm16(float x) {
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const uint32_t absolute = bits & 0x7FFFFFFFu;
    const uint32_t magnitude = absolute > infinityBits ? 0u : std::min(absolute, oneBits);
    return static_cast<int16_t>(std::bit_cast<float>((bits & signBit) | magnitude) * 32767.0f);
}

// Converts `count` samples into little-endian 16-bit PCM at `out`, a fixed-size block at a time so
// each block's loop is vectorised.
void ToPcm16Bytes(const float* samples, size_t count, char* out) {
    constexpr size_t Block = 256;
    int16_t block[Block];
    for (size_t done = 0; done < count;) {
        const size_t n = std::min(Block, count - done);
        if (n == Block) {
            for (size_t k = 0; k < Block; ++k) block[k] = ToPcm16(samples[done + k]);
        } else {
            for (size_t k = 0; k < n; ++k) block[k] = ToPcm16(samples[done + k]);
        }
        if constexpr (std::endian::native == std::endian::big) {
            for (auto& value : block) {
                const auto word = static_cast<uint16_t>(value);
                value = static_cast<int16_t>(static_cast<uint16_t>(word << 8 | word >> 8));
            }
        }
        std::memcpy(out + 2 * done, block, 2 * n);
        done += n;
    }
}

bool IsLoud(float sample, float min) {
    return std::fabs(sample) > min;
}

// Finds loud samples a block at a time. For a threshold of 0 or more, |x| > min compares like the
// integer magnitudes of their bits (NaN, above infinity, is never loud), so a block is tested with
// integer compares that vectorise and only the block with the answer is read sample by sample.
class LoudScan {
  public:
    LoudScan(const std::vector<float>& samples, float min)
        : samples(samples), min(min), blockwise(min >= 0 && min <= std::numeric_limits<float>::max()),
          threshold(static_cast<int32_t>(std::bit_cast<uint32_t>(min))) {}

    // The first loud index at or after `from`, or the sample count.
    size_t First(size_t from) const {
        size_t i = from;
        while (blockwise && i + Block <= samples.size() && !AnyLoud(i)) i += Block;
        while (i < samples.size() && !IsLoud(samples[i], min)) ++i;
        return i;
    }

    // The last loud index above `floor`, or `floor` when there is none.
    size_t LastAbove(size_t floor) const {
        size_t end = samples.size();
        while (blockwise && end >= floor + 1 + Block && !AnyLoud(end - Block)) end -= Block;
        for (size_t k = end; k > floor + 1; --k) {
            if (IsLoud(samples[k - 1], min)) return k - 1;
        }
        return floor;
    }

  private:
    static constexpr size_t Block = 64;

    bool AnyLoud(size_t at) const {
        int32_t loud = 0;
        for (size_t k = 0; k < Block; ++k) {
            const auto magnitude = static_cast<int32_t>(std::bit_cast<uint32_t>(samples[at + k]) & ~signBit);
            loud |= static_cast<int32_t>(magnitude > threshold) & static_cast<int32_t>(magnitude <= static_cast<int32_t>(infinityBits));
        }
        return loud != 0;
    }

    const std::vector<float>& samples;
    const float min;
    const bool blockwise;
    const int32_t threshold;
};

}  // namespace

bool SavWav::Save(const std::string& filename, const host::AudioClip& clip) {
    const std::filesystem::path target = Target(filename);
    std::string error;
    if (target.empty()) return false;
    if (Write(target, clip, error)) return true;
    if (!error.empty()) KrelbyManager::Write(DebugFlag::FileManager, "File manager: " + error, host::LogLevel::Error);
    return false;
}

std::filesystem::path SavWav::Target(const std::string& filename) {
    std::filesystem::path target = host::Paths::ResolveInDataDir(EndsWithWav(filename) ? filename : filename + ".wav");
    if (target.empty()) {
        KrelbyManager::Write(DebugFlag::FileManager,
                             "File manager: Refusing to write outside the data folder: " + filename,
                             host::LogLevel::Error);
    }
    return target;
}

bool SavWav::Write(const std::filesystem::path& target, const host::AudioClip& clip, std::string& error) {
    std::error_code failure;
    std::filesystem::create_directories(target.parent_path(), failure);
    if (failure) {
        error = "Cannot create folder " + target.parent_path().string() + ": " + failure.message();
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
    const size_t at = file.size();
    file.resize(at + samples.size() * 2);
    ToPcm16Bytes(samples.data(), samples.size(), file.data() + at);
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
    const LoudScan scan(samples, min);
    const size_t i = scan.First(std::min(static_cast<size_t>(std::max(startPoint, 0)), count));
    // At least one sample always goes from the front, even when the sound starts at once.
    const size_t begin = std::min(count, i > TrimMargin + 1 ? i - TrimMargin : 1);
    // The last loud sample of the shortened list, never its first entry.
    const size_t last = scan.LastAbove(begin) - begin;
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
