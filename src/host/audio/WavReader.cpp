/*
 * Turns the bytes of a WAV file into a float clip. Decode checks the RIFF header, then walks the
 * chunks: ReadFormat validates the format chunk, and the first data chunk after it is converted
 * sample by sample through SampleAt and ends the walk. Other chunks are skipped. Failures travel
 * as reason texts with a null clip, and Load only reads the file and passes it on to Decode.
 */
#include "host/audio/WavReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace host {

namespace {

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatFloat = 3;
constexpr uint16_t FormatExtensible = 0xFFFE;
constexpr size_t RiffHeaderBytes = 12;
constexpr size_t ChunkHeaderBytes = 8;
constexpr size_t FmtMinBytes = 16;
constexpr size_t FmtExtensibleBytes = 40;

// Reads little-endian, so the bytes 34 12 give 0x1234. The casts to uint8_t keep bytes from 0x80
// up from being sign-extended into the other half. The index is not checked here; callers must
// have tested the length.
uint16_t U16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

uint32_t U32(std::string_view b, size_t at) {
    return U16(b, at) | static_cast<uint32_t>(U16(b, at + 2)) << 16;
}

// Meant for use only after ReadFormat has accepted it: blockAlign is then at least 1 and can be
// divided by.
struct Format {
    uint16_t encoding = 0;
    int channels = 0;
    int rate = 0;
    int blockAlign = 0;
    int bits = 0;
};

AudioDecodeResult Fail(std::string reason) {
    return {nullptr, std::move(reason)};
}

// Returns the empty string on success, else the reason. The fields are written before they are
// checked, so after a failure the format must not be used.
std::string ReadFormat(std::string_view body, Format& format) {
    if (body.size() < FmtMinBytes) return "format chunk is " + std::to_string(body.size()) + " bytes, expected 16";
    format.encoding = U16(body, 0);
    format.channels = U16(body, 2);
    // A stored rate of 2^31 or more turns negative here and is refused by the check below.
    format.rate = static_cast<int>(U32(body, 4));
    format.blockAlign = U16(body, 12);
    format.bits = U16(body, 14);
    if (format.encoding == FormatExtensible) {
        if (body.size() < FmtExtensibleBytes) return "extensible format chunk is too short";
        // The real encoding replaces the extensible marker, so the checks below and SampleAt deal
        // only with PCM or float.
        format.encoding = U16(body, 24);  // first two bytes of the sub-format GUID
    }
    if (format.encoding != FormatPcm && format.encoding != FormatFloat) {
        return "unsupported encoding " + std::to_string(format.encoding) + " (only PCM and float)";
    }
    if (format.channels < 1) return "no channels";
    if (format.rate < 1) return "sample rate is 0";
    bool pcmBits = format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32;
    if (format.encoding == FormatPcm ? !pcmBits : format.bits != 32) {
        return "unsupported sample size of " + std::to_string(format.bits) + " bits";
    }
    // Samples must be packed without padding, because Decode steps through them by bits / 8: 2
    // channels of 16 bits need a block align of 4.
    if (format.blockAlign != format.channels * format.bits / 8) {
        return "block align " + std::to_string(format.blockAlign) + " does not match " +
               std::to_string(format.channels) + " channels of " + std::to_string(format.bits) + " bits";
    }
    return "";
}

float SampleAt(std::string_view data, size_t at, const Format& format) {
    if (format.encoding == FormatFloat) {
        uint32_t raw = U32(data, at);
        float value;
        std::memcpy(&value, &raw, sizeof value);
        return value;
    }
    switch (format.bits) {
        case 8:
            // Samples of 8 bits are unsigned with silence at 128: 0 gives -1 and 255 gives
            // 127/128.
            return (static_cast<uint8_t>(data[at]) - 128) / 128.0f;
        case 16:
            return static_cast<int16_t>(U16(data, at)) / 32768.0f;
        case 24: {
            // The three bytes go into the top of the word so that their sign bit becomes the
            // word's own. The low byte is zero, so dividing by 256 is exact: FF FF FF becomes
            // -256, then -1.
            auto raw = static_cast<int32_t>(static_cast<uint32_t>(U16(data, at)) << 8 |
                                            static_cast<uint32_t>(static_cast<uint8_t>(data[at + 2])) << 24);
            return static_cast<float>(raw / 256) / 8388608.0f;
        }
        default:
            // The division is done in double, since a float cannot hold every 32-bit integer;
            // rounding happens once, at the end.
            return static_cast<float>(static_cast<int32_t>(U32(data, at)) / 2147483648.0);
    }
}

}  // namespace

AudioDecodeResult WavReader::Decode(std::string_view bytes, std::string name) {
    if (bytes.size() < RiffHeaderBytes) return Fail("file is " + std::to_string(bytes.size()) + " bytes, too short");
    if (bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return Fail("not a RIFF/WAVE file");
    // The size field leaves out the first 8 bytes of the file. Bytes beyond the declared size are
    // tolerated.
    if (U32(bytes, 4) > bytes.size() - 8) {
        return Fail("truncated: header says " + std::to_string(U32(bytes, 4) + 8ull) + " bytes, file has " +
                    std::to_string(bytes.size()));
    }
    Format format;
    bool haveFormat = false;
    size_t at = RiffHeaderBytes;
    // The position never passes the end, so this unsigned subtraction cannot wrap. A tail shorter
    // than a chunk header is ignored.
    while (bytes.size() - at >= ChunkHeaderBytes) {
        std::string_view id = bytes.substr(at, 4);
        size_t size = U32(bytes, at + 4);
        at += ChunkHeaderBytes;
        // Compared with what remains rather than by adding to the position, a sum that could
        // overflow where size_t has 32 bits.
        if (size > bytes.size() - at) {
            return Fail("truncated: chunk \"" + std::string(id) + "\" claims " + std::to_string(size) + " bytes, " +
                        std::to_string(bytes.size() - at) + " remain");
        }
        std::string_view body = bytes.substr(at, size);
        if (id == "fmt ") {
            if (std::string error = ReadFormat(body, format); !error.empty()) return Fail(error);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return Fail("data chunk before the format chunk");
            if (size % format.blockAlign != 0) {
                return Fail("data size " + std::to_string(size) + " is not a whole number of " +
                            std::to_string(format.blockAlign) + "-byte frames");
            }
            const size_t bytesPerSample = format.bits / 8;
            std::vector<float> samples(size / bytesPerSample);
            for (size_t i = 0; i < samples.size(); ++i) samples[i] = SampleAt(body, i * bytesPerSample, format);
            return {AudioClip::FromSamples(std::move(name), std::move(samples), format.channels, format.rate), ""};
        }
        // A 5-byte chunk advances by 6. The limit covers a final odd chunk whose padding byte is
        // absent, which would put the position past the end.
        at = std::min(bytes.size(), at + size + (size & 1));  // chunks are padded to even sizes
    }
    return Fail(haveFormat ? "no data chunk" : "no format chunk");
}

// The clip is named after the file without folder or extension: sounds/bell.wav becomes bell.
AudioDecodeResult WavReader::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("cannot open " + path + ": " + std::strerror(errno));
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return Decode(bytes.str(), std::filesystem::path(path).stem().string());
}

}  // namespace host
