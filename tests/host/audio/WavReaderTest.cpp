/*
 * Checks the WAV reader in two ways. Files written by libsndfile in several sample formats must
 * decode to the samples that went in, and a valid file built in memory is damaged one field at a
 * time to see that each fault gets its own reason. Put16 and Put32 do the damage by overwriting
 * header fields at fixed offsets. Unknown chunks and a missing file are covered too.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>

#include "host/audio/WavReader.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"

namespace {

using host::WavReader;
using zibbo::testsupport::SpeechFixture;
using zibbo::testsupport::TempDir;

std::vector<float> Sine(int frames, int channels) {
    std::vector<float> samples(static_cast<size_t>(frames) * channels);
    // The sine runs over the sample index, not the frame, so the channels of a stereo signal
    // differ from each other.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(0.01f * static_cast<float>(i));
    return samples;
}

// Written by libsndfile, so the reader is checked against an independent writer.
std::string WriteWithSndfile(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                             int subtype) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | subtype;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    // Closing completes the header and the data, so it must come before the file is read back.
    sf_close(file);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Encoding {
    int subtype;
    float tolerance;
};

// Found by GoogleTest through its name and signature; without it a failing case would be shown as
// raw bytes.
void PrintTo(const Encoding& e, std::ostream* os) { *os << "subtype " << e.subtype; }

class WavReaderEncodings : public ::testing::TestWithParam<Encoding> {};

TEST_P(WavReaderEncodings, DecodesWhatLibsndfileWrites) {
    TempDir dir("zibbo-wav");
    auto samples = Sine(300, 2);
    auto bytes = WriteWithSndfile(dir.Path() + "/s.wav", samples, 2, 22050, GetParam().subtype);
    auto result = WavReader::Decode(bytes);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.clip->Channels(), 2);
    EXPECT_EQ(result.clip->Frequency(), 22050);
    ASSERT_EQ(result.clip->Data().size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(result.clip->Data()[i], samples[i], GetParam().tolerance);
}

// The tolerances follow the step of each format: 8 bits have steps of 1/128, so 1/64 allows two of
// them, and 16 bits have steps of about 0.00003. Floats must come back exactly.
INSTANTIATE_TEST_SUITE_P(All, WavReaderEncodings,
                         ::testing::Values(Encoding{SF_FORMAT_PCM_U8, 1.0f / 64}, Encoding{SF_FORMAT_PCM_16, 1e-4f},
                                           Encoding{SF_FORMAT_PCM_24, 1e-6f}, Encoding{SF_FORMAT_PCM_32, 1e-6f},
                                           Encoding{SF_FORMAT_FLOAT, 0.0f}));

// Works on its own copy and writes the low byte first, as WAV stores numbers: 0x1234 becomes 34
// 12. Both bytes must lie inside the string.
std::string Put16(std::string bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
    return bytes;
}

// Writes the low half first, then the high half two bytes further on.
std::string Put32(std::string bytes, size_t at, uint32_t value) {
    return Put16(Put16(std::move(bytes), at, value & 0xFFFF), at + 2, value >> 16);
}

struct BadFile {
    const char* name;
    std::string bytes;
    const char* reason;
};

TEST(WavReaderTest, DamagedFilesGiveAReasonEach) {
    const std::string good = SpeechFixture::WavBytes(std::vector<int16_t>(100, 1000), 16000);
    // The good file has a 44-byte header and 200 bytes of mono 16-bit samples. Offset 4 holds the
    // RIFF size, 20 the encoding, 22 the channels, 24 the rate, 32 the block align, 34 the bits
    // and 40 the data size. Where a case changes the length, the RIFF size is set to match, so
    // that the intended check is the one that fails: a file cut to 36 bytes gets 36 - 8 = 28. The
    // 199 data bytes cannot be split into frames of two bytes.
    const std::vector<BadFile> cases = {
        {"empty", "", "too short"},
        {"garbage", std::string(200, '\x7f'), "not a RIFF/WAVE file"},
        {"text", "RIFF is not what this is, just some words", "not a RIFF/WAVE file"},
        {"header cut", good.substr(0, 30), "truncated"},
        {"samples cut", good.substr(0, 100), "truncated"},
        {"data longer than file", Put32(good, 40, 5000), "truncated"},
        {"half a frame", Put32(Put32(good, 40, 199), 4, 36 + 199), "not a whole number"},
        {"ADPCM", Put16(good, 20, 2), "unsupported encoding 2"},
        {"no channels", Put16(good, 22, 0), "no channels"},
        {"zero rate", Put32(good, 24, 0), "sample rate is 0"},
        {"12-bit", Put16(good, 34, 12), "unsupported sample size"},
        {"block align", Put16(good, 32, 4), "block align"},
        {"no data", Put32(good.substr(0, 36), 4, 28), "no data chunk"},
        {"no fmt", Put32(good.substr(0, 12), 4, 4), "no format chunk"},
    };
    for (const auto& bad : cases) {
        auto result = WavReader::Decode(bad.bytes);
        EXPECT_FALSE(result) << bad.name;
        EXPECT_NE(result.error.find(bad.reason), std::string::npos) << bad.name << ": " << result.error;
    }
}

TEST(WavReaderTest, SkipsUnknownChunksIncludingOddPadding) {
    std::string good = SpeechFixture::WavBytes({100, -100, 200}, 8000);
    // The chunk declares 3 bytes but takes up 4, because RIFF pads odd chunks to an even length
    // without counting the padding. The explicit length 4 keeps the zero bytes of the size, which
    // would otherwise end the string.
    std::string extra = "LIST" + std::string("\x03\x00\x00\x00", 4) + "abc" + std::string(1, '\0');
    std::string bytes = good.substr(0, 36) + extra + good.substr(36);
    // The RIFF size counts what follows its own first 8 bytes: 50 + 12 - 8 = 54.
    bytes = Put32(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
    auto result = WavReader::Decode(bytes);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.clip->Samples(), 3);
    // 16-bit samples are scaled by 32768, so -100 becomes about -0.00305.
    EXPECT_NEAR(result.clip->Data()[1], -100 / 32768.0f, 1e-7);
}

TEST(WavReaderTest, MissingFileNamesTheSystemError) {
    auto result = WavReader::Load("/nonexistent/zibbo.wav");
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("No such file"), std::string::npos) << result.error;
}

}  // namespace
