/*
 * Turns the bytes of an uploaded WAV file into mono 16-bit samples, or into a message saying why
 * it cannot. The chunk walk only remembers the format and data chunks; the format is checked after
 * it, and the samples are decoded last, since decoding relies on the checked channel count and
 * block size. Failures travel as return values, with the sample rate and samples left at their
 * defaults.
 */
#include <optional>
#include <string_view>

#include "scorer/PronunciationScorer.h"

namespace zibbo::services {
namespace {

constexpr int kMinSampleRate = 4000;
constexpr int kMaxSampleRate = 192000;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Little-endian. Going through uint8_t stops a byte of 0x80 or more from being sign-extended: 0x80
// 0xBB reads as 0xBB80, or 48000. The caller must make sure both bytes exist.
uint16_t ReadU16(std::string_view bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

uint32_t ReadU32(std::string_view bytes, size_t at) {
    return static_cast<uint32_t>(ReadU16(bytes, at)) | (static_cast<uint32_t>(ReadU16(bytes, at + 2)) << 16);
}

WavUpload Fail(std::string message) {
    WavUpload upload;
    upload.message = std::move(message);
    return upload;
}

struct Format {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
};

// Extensible headers carry the real format in the first two bytes of their sub-format GUID.
Format ReadFormat(std::string_view body) {
    Format format;
    format.tag = ReadU16(body, 0);
    format.channels = ReadU16(body, 2);
    format.sampleRate = ReadU32(body, 4);
    format.blockAlign = ReadU16(body, 12);
    format.bitsPerSample = ReadU16(body, 14);
    if (format.tag == kFormatExtensible && body.size() >= 26) format.tag = ReadU16(body, 24);
    return format;
}

std::optional<std::string> CheckFormat(const Format& format) {
    if (format.tag != kFormatPcm) return "WAV upload is not PCM (format " + std::to_string(format.tag) + ")";
    if (format.channels == 0) return std::string("WAV upload has no channels");
    if (format.channels > 2) return "WAV upload has " + std::to_string(format.channels) + " channels (1 or 2 expected)";
    if (format.bitsPerSample != 16)
        return "WAV upload has " + std::to_string(format.bitsPerSample) + "-bit samples (16-bit expected)";
    // MixToMono divides by the block size and steps through samples by it, so it must be exactly 2
    // or 4 here.
    if (format.blockAlign != format.channels * 2) return std::string("WAV upload has an inconsistent block size");
    if (format.sampleRate < kMinSampleRate || format.sampleRate > kMaxSampleRate)
        return "WAV upload has an unsupported sample rate of " + std::to_string(format.sampleRate) + " Hz";
    return std::nullopt;
}

std::vector<int16_t> MixToMono(std::string_view data, const Format& format) {
    const size_t frames = data.size() / format.blockAlign;  // a trailing partial frame is dropped
    std::vector<int16_t> pcm(frames);
    for (size_t i = 0; i < frames; ++i) {
        // An int holds the sum of two full-scale samples. The division rounds toward zero: 100 and
        // -103 mix to -1.
        int sum = 0;
        for (size_t c = 0; c < format.channels; ++c)
            sum += static_cast<int16_t>(ReadU16(data, i * format.blockAlign + c * 2));
        pcm[i] = static_cast<int16_t>(sum / format.channels);
    }
    return pcm;
}

}  // namespace

WavUpload ParseWavUpload(const std::string& bytes) {
    const std::string_view all(bytes);
    if (all.size() < 12) return Fail("WAV upload is too short to be a WAV file");
    if (all.substr(0, 4) != "RIFF" || all.substr(8, 4) != "WAVE") return Fail("upload is not a RIFF/WAVE file");

    std::optional<Format> format;
    std::optional<std::string_view> data;
    // The RIFF size is often wrong in streamed files, so chunks are walked to the end of the buffer.
    size_t at = 12;
    while (at + 8 <= all.size()) {
        const std::string_view id = all.substr(at, 4);
        const uint64_t size = ReadU32(all, at + 4);
        const size_t bodyAt = at + 8;
        // Compared with what remains, which the loop condition keeps from going negative, so no
        // large size can wrap an addition.
        if (size > all.size() - bodyAt)
            return Fail("WAV upload is truncated: chunk '" + std::string(id) + "' runs past the end");
        const std::string_view body = all.substr(bodyAt, size);
        // The first chunk of each kind counts and later ones are skipped. Either may come first.
        if (id == "fmt " && !format) {
            if (body.size() < 16) return Fail("WAV upload has a short format chunk");
            format = ReadFormat(body);
        } else if (id == "data" && !data) {
            data = body;
        }
        // A 5-byte chunk advances by 6. If the last chunk lacks its padding, this steps one past
        // the end and the loop stops.
        at = bodyAt + size + (size & 1);  // chunks are padded to an even size
    }
    if (!format) return Fail("WAV upload has no format chunk");
    if (auto problem = CheckFormat(*format)) return Fail(*problem);
    if (!data) return Fail("WAV upload has no data chunk");

    WavUpload upload;
    // An empty data chunk is accepted too and gives no samples.
    upload.ok = true;
    upload.sampleRate = static_cast<int>(format->sampleRate);
    upload.channels = format->channels;
    upload.pcm = MixToMono(*data, *format);
    return upload;
}

}  // namespace zibbo::services
