/*
 * Checks the MP3 decoder against files made by a real encoder. A tone of known pitch is written to
 * a temporary file, read back as bytes and decoded; rate, channels, length and pitch must survive.
 * Exact samples are not compared, because MP3 is lossy. Inputs that are not MP3 must give an
 * error.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <fstream>

#include "host/audio/Mp3Decoder.h"
#include "support/TempDir.h"

namespace {

using host::Mp3Decoder;
using zibbo::testsupport::TempDir;

// An MP3 of a 440 Hz tone encoded by libsndfile (LAME inside), so the decoder meets a real encoder.
std::string EncodeTone(const std::string& path, int rate, int channels, double seconds) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // The empty result lets the caller fail with a message about the encoder instead of blaming
    // the decoder.
    if (!file) return "";
    const auto frames = static_cast<size_t>(rate * seconds);
    std::vector<float> samples(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) samples[i * channels + c] = 0.5f * std::sin(2 * M_PI * 440 * i / rate);
    }
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
    // Has to come before the file is read, since closing writes out what the encoder still holds.
    sf_close(file);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int UpwardZeroCrossings(const std::vector<float>& samples, int channels) {
    int count = 0;
    // Steps by whole frames and so looks at the first channel alone. A sine rises through zero
    // once per cycle, so one second at 440 Hz gives about 440.
    for (size_t i = channels; i < samples.size(); i += channels) count += samples[i - channels] < 0 && samples[i] >= 0;
    return count;
}

TEST(Mp3DecoderTest, DecodesRateChannelsLengthAndPitch) {
    TempDir dir("zibbo-mp3");
    auto bytes = EncodeTone(dir.Path() + "/tone.mp3", 22050, 2, 1.0);
    ASSERT_FALSE(bytes.empty()) << "libsndfile could not write MP3";
    auto result = Mp3Decoder::Decode(bytes);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.clip->Frequency(), 22050);
    EXPECT_EQ(result.clip->Channels(), 2);
    // Encoder delay and padding add a few frames of 1152 samples at most.
    EXPECT_NEAR(result.clip->Length(), 1.0, 0.15);
    EXPECT_NEAR(UpwardZeroCrossings(result.clip->Data(), 2), 440, 8);
}

TEST(Mp3DecoderTest, GarbageIsAnErrorNotAClip) {
    for (const std::string& bytes : {std::string(), std::string(5000, '\x55'), std::string("RIFF....WAVEfmt ")}) {
        auto result = Mp3Decoder::Decode(bytes);
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find("MP3 decoding failed"), std::string::npos) << result.error;
    }
}

}  // namespace
