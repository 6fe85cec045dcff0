/*
 * Tests silence trimming and WAV writing. Trimming is checked in memory on generated samples, with
 * a table of cases giving the range that must survive. Saving is checked by reading the bytes
 * back, through libsndfile, and by looking at which files exist afterwards. SavWavTest provides
 * the data folder that saving needs; the trimming tests do without a host.
 */
#include <cctype>
#include <filesystem>
#include <fstream>
#include <limits>

#include "RecorderTestSupport.h"
#include "assessment/SavWav.h"

namespace {

class SavWavTest : public assessment_test::AudioClientTest {};
using KrelbyLabs::SavWav;
namespace fs = std::filesystem;

// A missing file reads as an empty string, so the size checks that follow catch it.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads a little-endian number of up to four bytes, starting from the highest: bytes 0x22 0x56
// give 0x5622, or 22050. The caller must make sure that the range lies within the string.
uint32_t Le(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

struct TrimCase {
    const char* name;
    size_t count;
    size_t loudFrom;  // loud samples in [loudFrom, loudTo)
    size_t loudTo;
    int startPoint;
    size_t keptFrom;  // the result is samples [keptFrom, keptTo) of the input
    size_t keptTo;
};

// GoogleTest finds this by its name and argument types and prints the case's name in place of raw
// bytes.
void PrintTo(const TrimCase& c, std::ostream* os) { *os << c.name; }

class SavWavTrim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(SavWavTrim, KeepsTheSoundWithItsMargins) {
    const TrimCase& c = GetParam();
    // The background is quiet but not zero, so samples lost or blanked in the margins show up in
    // the comparison.
    std::vector<float> samples(c.count, 0.01f);
    // The alternating sign tests both directions, and the small slope makes neighbouring loud
    // samples differ, so a result shifted by a few samples fails.
    for (size_t i = c.loudFrom; i < c.loudTo; ++i) samples[i] = (i % 2 ? -0.5f : 0.5f) + i * 1e-7f;
    auto clip = SavWav::TrimSilence(samples, 0.02f, 1, 16000, c.startPoint);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "TempClip");
    EXPECT_EQ(clip->Frequency(), 16000);
    std::vector<float> expected(samples.begin() + c.keptFrom, samples.begin() + c.keptTo);
    EXPECT_EQ(clip->Data(), expected);
}

// The kept range starts 10000 samples before the first loud one, though not before sample 1, and
// ends 10000 after the last or at the end of the input. For sound in [20000, 30000) that is 20000
// - 10000 = 10000 up to 29999 + 10000 = 39999. With no loud sample the input's length serves as
// the first: 48000 - 10000 = 38000.
INSTANTIATE_TEST_SUITE_P(
    Cases, SavWavTrim,
    ::testing::Values(TrimCase{"all loud loses one sample in front", 48000, 0, 48000, 0, 1, 48000},
                      TrimCase{"speech in the middle", 48000, 20000, 30000, 0, 10000, 39999},
                      TrimCase{"silence keeps its last 10000", 48000, 0, 0, 0, 38000, 48000},
                      TrimCase{"short silence loses its first", 10000, 0, 0, 0, 1, 10000},
                      TrimCase{"early sound keeps the start", 30000, 5000, 6000, 0, 1, 15999},
                      TrimCase{"start point skips a loud start", 48000, 0, 30000, 25000, 15000, 39999},
                      TrimCase{"one sample", 1, 0, 1, 0, 1, 1}, TrimCase{"empty", 0, 0, 0, 0, 0, 0},
                      // The scan reads whole blocks first; sounds at and beside their edges.
                      TrimCase{"one loud sample at a block's end", 30000, 10063, 10064, 0, 63, 20063},
                      TrimCase{"one loud sample at a block's start", 30000, 10064, 10065, 0, 64, 20064},
                      TrimCase{"loud only in the last partial block", 30001, 30000, 30001, 0, 20000, 30001}),
    [](const auto& info) {
        // GoogleTest does not accept spaces or apostrophes in test names, so they become
        // underscores. The cast is needed because isalnum is undefined for negative char values.
        std::string name = info.param.name;
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST(SavWavTrimThreshold, OnlyMagnitudesAboveTheThresholdAreLoud) {
    std::vector<float> samples(30000, 0.02f);  // equal to the threshold: not loud
    // Comparisons with NaN are false, so it counts as quiet; if it were loud, the clip would start
    // at 5000 instead of 10000.
    samples[15000] = std::numeric_limits<float>::quiet_NaN();
    samples[20000] = -std::numeric_limits<float>::infinity();
    auto clip = SavWav::TrimSilence(samples, 0.02f, 1, 16000, 0);
    EXPECT_EQ(clip->Samples(), 20000);  // from 10000 before the infinity to the end
    EXPECT_EQ(clip->Data()[10000], -std::numeric_limits<float>::infinity());

    // Below zero every sample is loud.
    EXPECT_EQ(SavWav::TrimSilence(std::vector<float>(30000, 0.0f), -1, 1, 16000, 0)->Samples(), 29999);
}

TEST_F(SavWavTest, SamplesBeyondFullScaleAreClamped) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> samples{1.5f, -7.0f, 1e30f, -1e30f, inf, -inf, std::numeric_limits<float>::quiet_NaN(),
                                     1.0000001f, -0.25f};
    // Infinities clamp like other large values, NaN becomes 0, and -0.25 × 32767 = -8191.75 loses
    // its fraction.
    const std::vector<int16_t> expected{32767, -32767, 32767, -32767, 32767, -32767, 0, 32767, -8191};
    // Long enough that the blocks of the conversion and their tail both carry such samples.
    std::vector<float> clipSamples;
    for (int i = 0; i < 60; ++i) clipSamples.insert(clipSamples.end(), samples.begin(), samples.end());
    ASSERT_TRUE(SavWav::Save("loud", *host::AudioClip::FromSamples("c", clipSamples, 1, 16000)));
    std::string bytes = ReadBytes(DataDir() + "/loud.wav");
    // A 44-byte header, then two bytes for each sample.
    ASSERT_EQ(bytes.size(), 44 + 2 * clipSamples.size());
    for (size_t i = 0; i < clipSamples.size(); ++i) {
        EXPECT_EQ(static_cast<int16_t>(Le(bytes, 44 + 2 * i, 2)), expected[i % expected.size()]) << i;
    }
}

TEST_F(SavWavTest, HeaderIsTheFixed44BytesAndSamplesTruncateTowardZero) {
    auto clip = host::AudioClip::FromSamples("c", {1.0f, -1.0f, 0.5f, -0.5f, 0.99999f, 0.0f}, 2, 22050);
    ASSERT_TRUE(SavWav::Save("levels", *clip));
    std::string bytes = ReadBytes(DataDir() + "/levels.wav");
    ASSERT_EQ(bytes.size(), 44u + 12);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 56 - 8 = 48.
    EXPECT_EQ(Le(bytes, 4, 4), 36u + 12);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Le(bytes, 16, 4), 16u);
    EXPECT_EQ(Le(bytes, 20, 2), 1u);
    EXPECT_EQ(Le(bytes, 22, 2), 2u);
    EXPECT_EQ(Le(bytes, 24, 4), 22050u);
    // Bytes per second: rate × channels × 2 bytes, here 88200. The next field is the size of one
    // frame, 2 × 2 = 4.
    EXPECT_EQ(Le(bytes, 28, 4), 22050u * 2 * 2);
    EXPECT_EQ(Le(bytes, 32, 2), 4u);
    EXPECT_EQ(Le(bytes, 34, 2), 16u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(Le(bytes, 40, 4), 12u);
    // Rounding would fail here: 0.5 × 32767 = 16383.5 must give 16383, and 0.99999 × 32767 =
    // 32766.67 must give 32766.
    const std::vector<int16_t> expected{32767, -32767, 16383, -16383, 32766, 0};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(static_cast<int16_t>(Le(bytes, 44 + 2 * i, 2)), expected[i]) << i;
    }
}

TEST_F(SavWavTest, SaveNamesAndFolders) {
    auto clip = host::AudioClip::FromSamples("c", {0.1f, 0.2f}, 1, 16000);
    ASSERT_TRUE(SavWav::Save("Ann/cat", *clip));
    EXPECT_TRUE(fs::exists(DataDir() + "/Ann/cat.wav"));
    // An extension already present is recognised whatever its case and is kept as written.
    ASSERT_TRUE(SavWav::Save("Ann/dog.WAV", *clip));
    EXPECT_TRUE(fs::exists(DataDir() + "/Ann/dog.WAV"));
    // Absolute names are accepted as long as they lie inside the data folder.
    const std::string absolute = DataDir() + "/Ben/x";
    ASSERT_TRUE(SavWav::Save(absolute, *clip));
    EXPECT_TRUE(fs::exists(absolute + ".wav"));
    // Stored addresses can be edited, so neither a relative nor an absolute one may leave the folder.
    EXPECT_FALSE(SavWav::Save("../escape", *clip));
    EXPECT_FALSE(SavWav::Save(dir.Path() + "/elsewhere/x", *clip));
    // Begins with the data folder's own path yet resolves outside it, so comparing prefixes alone
    // would let it through.
    EXPECT_FALSE(SavWav::Save(DataDir() + "/../escape", *clip));
    EXPECT_FALSE(fs::exists(dir.Path() + "/escape.wav"));
    EXPECT_FALSE(fs::exists(dir.Path() + "/elsewhere/x.wav"));
}

TEST_F(SavWavTest, ReplacingAFileIsAtomicAndLeavesNothingBehind) {
    ASSERT_TRUE(
        SavWav::Save("Ann/cat", *host::AudioClip::FromSamples("long", std::vector<float>(1000, 0.3f), 1, 16000)));
    ASSERT_TRUE(SavWav::Save("Ann/cat", *host::AudioClip::FromSamples("short", {0.3f}, 1, 16000)));
    // 44 + 2 bytes: nothing of the longer first file, which had 2044, may remain.
    EXPECT_EQ(fs::file_size(DataDir() + "/Ann/cat.wav"), 46u);
    EXPECT_EQ(std::distance(fs::directory_iterator(DataDir() + "/Ann"), fs::directory_iterator{}), 1);

    // A name that cannot be written fails and leaves no partial file.
    fs::create_directories(DataDir() + "/Ann/busy.wav");
    EXPECT_FALSE(SavWav::Save("Ann/busy", *host::AudioClip::FromSamples("c", {0.3f}, 1, 16000)));
    EXPECT_TRUE(fs::is_directory(DataDir() + "/Ann/busy.wav"));
    // Only cat.wav and the directory busy.wav; a temporary file left by the failed save would make
    // three.
    EXPECT_EQ(std::distance(fs::directory_iterator(DataDir() + "/Ann"), fs::directory_iterator{}), 2);
}

TEST_F(SavWavTest, WrittenFileOpensInLibsndfile) {
    auto noise = Noise(1.5, 0.5);
    auto clip = host::AudioClip::FromSamples("n", noise, 1, Rate);
    ASSERT_TRUE(SavWav::Save("Ann/noise", *clip));
    auto view = assessment_test::ReadWithSndfile(DataDir() + "/Ann/noise.wav");
    EXPECT_EQ(view.rate, Rate);
    EXPECT_EQ(view.channels, 1);
    EXPECT_EQ(view.frames, static_cast<long>(noise.size()));
    // The writer scales by 32767 and truncates, while libsndfile divides by 32768, so two steps
    // are allowed. Every 53rd sample is enough to notice a shift or wrong scaling.
    for (size_t i = 0; i < noise.size(); i += 53) EXPECT_NEAR(view.samples[i], noise[i], 2.0 / 32767) << i;
}

}  // namespace
