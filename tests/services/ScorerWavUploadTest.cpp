/*
 * Builds small WAV files byte by byte and checks what ParseWavUpload makes of them. The helpers
 * nest: Le writes numbers, Fmt and Samples use it to fill chunk bodies, Chunk adds the id and
 * size, and Riff wraps the result. A test can so break one part of an otherwise valid file and
 * expect a message about that part.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scorer/PronunciationScorer.h"
#include "support/SpeechFixture.h"

using zibbo::services::ParseWavUpload;
using zibbo::services::WavUpload;
using zibbo::testsupport::SpeechFixture;

namespace {

// Writes the low byte first, as RIFF stores numbers: Le(44100, 4) gives 44 AC 00 00, since 44100
// is 0xAC44.
std::string Le(uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// Takes the size apart from the body so that a header can claim more than the body holds.
std::string Chunk(const std::string& id, const std::string& body, uint32_t declaredSize) {
    std::string chunk = id + Le(declaredSize, 4) + body;
    // Chunks start on even offsets, and the pad byte is not part of the declared size: "abc"
    // declares 3 bytes but takes 4.
    if (body.size() % 2 == 1) chunk += '\0';
    return chunk;
}

std::string Chunk(const std::string& id, const std::string& body) {
    return Chunk(id, body, static_cast<uint32_t>(body.size()));
}

std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    // Bytes for one sample of every channel: 16-bit stereo gives 2 * 16 / 8 = 4, so 44100 Hz means
    // 176400 bytes a second.
    const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    return Chunk("fmt ", Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * block, 4) + Le(block, 2) + Le(bits, 2));
}

std::string Riff(const std::string& chunks) {
    // The outer size counts "WAVE" as well, hence the 4, but neither "RIFF" nor itself.
    return "RIFF" + Le(static_cast<uint32_t>(chunks.size() + 4), 4) + "WAVE" + chunks;
}

std::string Samples(const std::vector<int16_t>& values) {
    std::string out;
    // The cast keeps the two's complement bits: -200 becomes 0xFF38 and is stored as 38 FF.
    for (int16_t v : values) out += Le(static_cast<uint16_t>(v), 2);
    return out;
}

TEST(ScorerWavUploadTest, ReadsMonoPcm) {
    const std::vector<int16_t> pcm = SpeechFixture::Noise(0.1, 16000, 0.5);
    const WavUpload upload = ParseWavUpload(SpeechFixture::WavBytes(pcm, 16000));
    ASSERT_TRUE(upload.ok) << upload.message;
    EXPECT_EQ(upload.sampleRate, 16000);
    EXPECT_EQ(upload.channels, 1);
    EXPECT_EQ(upload.pcm, pcm);
}

// An odd-sized chunk before the data must be skipped with its pad byte; stereo is mixed to mono.
TEST(ScorerWavUploadTest, SkipsOddChunksAndMixesStereo) {
    const std::string bytes =
        Riff(Fmt(1, 2, 44100, 16) + Chunk("LIST", "abc") + Chunk("data", Samples({1000, 3000, -200, -400, 7, 9})));
    const WavUpload upload = ParseWavUpload(bytes);
    ASSERT_TRUE(upload.ok) << upload.message;
    EXPECT_EQ(upload.sampleRate, 44100);
    EXPECT_EQ(upload.channels, 2);
    // Each left and right pair is averaged: (1000 + 3000) / 2 = 2000, (-200 - 400) / 2 = -300 and
    // (7 + 9) / 2 = 8.
    EXPECT_EQ(upload.pcm, (std::vector<int16_t>{2000, -300, 8}));
}

TEST(ScorerWavUploadTest, RejectsBrokenUploads) {
    const std::string data = Chunk("data", Samples({1, 2, 3, 4}));
    // 52 bytes: 12 of RIFF header, 24 of format chunk and 16 of data chunk. Dropping the last 3
    // cuts into the samples, and the first 30 end inside the format chunk.
    const std::string good = Riff(Fmt(1, 1, 16000, 16) + data);
    // The oversized LIST body starts at offset 44 and declares 0xFFFFFFF0 bytes; a 32-bit sum of
    // the two would wrap round to 28 and seem to lie inside the file.
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty", "", "too short"},
        {"not a WAV", "hello, this is not audio at all", "not a RIFF/WAVE"},
        {"RIFF but not WAVE", "RIFF" + Le(4, 4) + "AVI " + data, "not a RIFF/WAVE"},
        {"truncated", good.substr(0, good.size() - 3), "truncated"},
        {"header only", good.substr(0, 30), "truncated"},
        {"8-bit", Riff(Fmt(1, 1, 16000, 8) + data), "8-bit"},
        {"float", Riff(Fmt(3, 1, 16000, 32) + data), "not PCM"},
        {"zero channels", Riff(Fmt(1, 0, 16000, 16) + data), "no channels"},
        {"three channels", Riff(Fmt(1, 3, 16000, 16) + data), "3 channels"},
        {"zero rate", Riff(Fmt(1, 1, 0, 16) + data), "sample rate"},
        {"absurd rate", Riff(Fmt(1, 1, 3000000, 16) + data), "sample rate"},
        {"chunk size past the end", Riff(Fmt(1, 1, 16000, 16) + Chunk("LIST", "ab", 0xFFFFFFF0u) + data), "truncated"},
        {"no format chunk", Riff(data), "no format chunk"},
        {"no data chunk", Riff(Fmt(1, 1, 16000, 16)), "no data chunk"},
        {"short format chunk", Riff(Chunk("fmt ", Le(1, 2) + Le(1, 2)) + data), "short format chunk"},
    };
    for (const auto& c : cases) {
        const WavUpload upload = ParseWavUpload(c.bytes);
        EXPECT_FALSE(upload.ok) << c.name;
        EXPECT_NE(upload.message.find(c.message), std::string::npos) << c.name << ": " << upload.message;
    }
}

}  // namespace
