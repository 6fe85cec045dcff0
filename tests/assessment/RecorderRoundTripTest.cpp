/*
 * Speaks a synthesised word into a simulated microphone, records it, cuts a clip around the press,
 * saves that as a WAV and loads it back, then compares the result sample by sample. The fixture's
 * first helper makes the whole journey and leaves the word, the clip, the reloaded clip and the
 * word's offset in fields. The second helper reads those fields, so it has to run after the first.
 * One test records into a plain buffer, the other into a looping one.
 */
#include <cstdio>

#include "RecorderTestSupport.h"

namespace {

using KrelbyLabs::KYFileManager;
using KrelbyLabs::KYRecorder;
using zibbo::testsupport::SpeechFixture;

// What `soxi -<flag>` prints for the file, as an independent view of its header.
std::string Soxi(const std::string& flag, const std::string& path) {
    std::string command = "soxi -" + flag + " '" + path + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    char line[128] = {};
    // Only the first line is read; a command that fails leaves the string empty, which then fails
    // the caller's comparison.
    std::string out = std::fgets(line, sizeof line, pipe) ? line : "";
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// A turn as the lesson takes it: the word is spoken after `silenceBefore` seconds of capture, the
// clip is cut from half a second before the press, trimmed, saved, and loaded back.
class RecorderRoundTripTest : public assessment_test::AudioClientTest {
  protected:
    void RecordSaveAndReload(double silenceBefore, bool loop) {
        const auto pcm = SpeechFixture::Spoken("cat", Rate, 0.2);
        ASSERT_FALSE(pcm.empty()) << "espeak-ng and sox make the word";
        word = SpeechFixture::ToFloat(pcm);

        MakeRecorder();
        KYRecorder::StartRecording(loop, 0);
        host.RunSeconds(silenceBefore);
        const int press = KYRecorder::CurrentSample();
        mic.Speak(word, Rate);
        host.RunSeconds(static_cast<double>(word.size()) / Rate + 1.0);
        // Taken while the recorder still runs. In a looping buffer the position may have gone
        // round and be smaller than cutFrom; the plain recording passes 0.
        const int end = loop ? KYRecorder::CurrentSample() : 0;
        KYRecorder::StopRecording(0);
        cutFrom = std::max(press - Rate / 2, 0);
        clip = KYRecorder::ExtractClipFromBuffer(cutFrom, end);
        wordAt = press - cutFrom;

        auto saved = KYFileManager::OnFileSaved.Subscribe([&](const std::string& s) { address = s; });
        KYFileManager::SaveFile(clip, "Ann", "cat", true, 0, 0);
        host.RunFrames(1);
        KYFileManager::OnFileSaved.Unsubscribe(saved);
        ASSERT_EQ(address, "file://" + DataDir() + "/Ann/cat.wav");

        auto loadedHandle = KYFileManager::OnFileLoadSuccess.Subscribe([&](auto c, const std::string&) { loaded = c; });
        KYFileManager::LoadFile("", address);
        ASSERT_TRUE(host.RunUntilReal([&] { return loaded != nullptr; }, 10));
        KYFileManager::OnFileLoadSuccess.Unsubscribe(loadedHandle);
    }

    // The trimmed file holds the word with 10000 samples of margin before its first loud sample
    // (or from the clip's second sample) and 9999 after its last.
    void ExpectTheWordWithItsMargins() {
        size_t first = 0;
        while (std::fabs(word[first]) <= 0.02f) ++first;
        size_t last = word.size() - 1;
        while (std::fabs(word[last]) <= 0.02f) --last;
        const size_t firstInClip = wordAt + first;
        // With the first loud sample at 8200 there is no room for the margin, so the file begins
        // at sample 1; at 12000 it would begin at 2000.
        const size_t begin = firstInClip > 10001 ? firstInClip - 10000 : 1;
        const size_t expectedLength = wordAt + last + 10000 - begin;

        ASSERT_EQ(loaded->Samples(), static_cast<int>(expectedLength));
        EXPECT_EQ(loaded->Frequency(), Rate);
        EXPECT_EQ(loaded->Channels(), 1);
        for (size_t i = 0; i < expectedLength; ++i) {
            // Maps a loaded sample to its place in the spoken word. It is signed because samples
            // in the leading margin give negative places, where silence is expected.
            const long k = static_cast<long>(begin + i) - static_cast<long>(wordAt);
            const float spoken = k >= 0 && k < static_cast<long>(word.size()) ? word[static_cast<size_t>(k)] : 0.0f;
            ASSERT_NEAR(loaded->Data()[i], spoken, 1.0 / 32767 + 1e-6) << i;
        }

        const std::string path = address.substr(7);
        EXPECT_EQ(Soxi("r", path), "16000");
        EXPECT_EQ(Soxi("c", path), "1");
        EXPECT_EQ(Soxi("s", path), std::to_string(expectedLength));
        auto view = assessment_test::ReadWithSndfile(path);
        EXPECT_EQ(view.rate, Rate);
        EXPECT_EQ(view.channels, 1);
        EXPECT_EQ(view.frames, static_cast<long>(expectedLength));
    }

    std::vector<float> word;
    std::shared_ptr<host::AudioClip> clip;
    std::shared_ptr<host::AudioClip> loaded;
    std::string address;
    int cutFrom = 0;
    // Counted from the start of the clip, not of the recording buffer.
    size_t wordAt = 0;
};

TEST_F(RecorderRoundTripTest, LessonTurnRecordsCutsTrimsSavesAndReloads) {
    RecordSaveAndReload(1.5, false);
    ExpectTheWordWithItsMargins();
}

TEST_F(RecorderRoundTripTest, AClipCutAcrossTheWrapOfTheLoopingBufferSurvivesTheRoundTrip) {
    // The press falls 0.4 s before the end of the 10 s buffer, so the cut starts near 9.1 s and
    // the second recorded after the word carries it over the wrap.
    RecordSaveAndReload(9.6, true);
    ASSERT_GT(clip->Samples(), 0);
    ASSERT_GT(cutFrom + clip->Samples(), 10 * Rate) << "the cut runs past the buffer's end";
    ExpectTheWordWithItsMargins();
}

}  // namespace
