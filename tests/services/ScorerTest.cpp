#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "scorer/PronunciationScorer.h"
#include "support/SpeechFixture.h"

using zibbo::services::PronunciationScore;
using zibbo::services::PronunciationScorer;
using zibbo::testsupport::SpeechFixture;

namespace {

class ScorerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { scorer = std::make_unique<PronunciationScorer>(); }
    static void TearDownTestSuite() { scorer.reset(); }

    static std::vector<int16_t> Spoken(const std::string& text, int sampleRate = 16000, double pad = 0.3) {
        std::vector<int16_t> pcm = SpeechFixture::Spoken(text, sampleRate, pad);
        EXPECT_FALSE(pcm.empty()) << "espeak-ng or sox failed for " << text;
        return pcm;
    }

    static PronunciationScore Score(const std::vector<int16_t>& pcm, const std::string& text, int rate = 16000) {
        PronunciationScore score = scorer->Score(pcm, rate, text);
        EXPECT_TRUE(score.ok) << text << ": " << score.message;
        return score;
    }

    static std::unique_ptr<PronunciationScorer> scorer;
};

std::unique_ptr<PronunciationScorer> ScorerTest::scorer;

struct WordPair {
    const char* spoken;
    const char* other;
};

TEST_F(ScorerTest, SpokenWordScoresWellAboveADifferentWord) {
    const WordPair pairs[] = {{"cat", "dog"},  {"dog", "cat"}, {"sun", "fish"},
                              {"fish", "sat"}, {"pig", "van"}, {"cup", "pig"}};
    for (const WordPair& pair : pairs) {
        const std::vector<int16_t> pcm = Spoken(pair.spoken);
        const PronunciationScore right = Score(pcm, pair.spoken);
        const PronunciationScore different = Score(pcm, pair.other);
        EXPECT_GE(right.score, 60) << pair.spoken;
        EXPECT_GT(right.score, different.score + 20) << pair.spoken << " vs " << pair.other;
        EXPECT_EQ(right.phones.size(), 3u) << pair.spoken;
    }
}

TEST_F(ScorerTest, SilenceAndSteadyNoiseScoreZero) {
    const std::vector<int16_t> clips[] = {
        SpeechFixture::Silence(1.5), SpeechFixture::Noise(1.5, 16000, 0.3), SpeechFixture::Noise(1.5, 16000, 0.02), {}};
    for (const auto& pcm : clips) {
        const PronunciationScore score = Score(pcm, "cat");
        EXPECT_EQ(score.score, 0) << pcm.size() << " samples";
        ASSERT_EQ(score.phones.size(), 3u);
        EXPECT_EQ(score.phones[0].phone, "K");
        EXPECT_EQ(score.phones[0].score, 0);
    }
}

// Uploads are trimmed of silence on the device, so a clip can be speech from its first frame to its last.
TEST_F(ScorerTest, ClipTrimmedOfSilenceIsStillScored) {
    std::vector<int16_t> pcm = Spoken("cat", 16000, 0.0);
    const auto loud = [](int16_t s) { return std::abs(s) >= 655; };  // 0.02 of full scale
    const auto first = std::find_if(pcm.begin(), pcm.end(), loud);
    const auto last = std::find_if(pcm.rbegin(), pcm.rend(), loud).base();
    ASSERT_LT(first, last);
    const std::vector<int16_t> trimmed(first, last);

    EXPECT_GE(Score(trimmed, "cat").score, 50);
    EXPECT_GT(Score(trimmed, "cat").score, Score(trimmed, "fish").score + 20);
}

TEST_F(ScorerTest, PhonicIsScoredAsItsSound) {
    const std::vector<int16_t> sh = Spoken("[[S:]]");  // espeak phoneme input: a held "sh"
    const PronunciationScore asSh = Score(sh, "sh");
    EXPECT_GE(asSh.score, 30);
    for (const char* other : {"s", "m", "ee"}) EXPECT_GT(asSh.score, Score(sh, other).score + 15) << other;
    ASSERT_EQ(asSh.phones.size(), 1u);
    EXPECT_EQ(asSh.phones[0].phone, "SH");
}

TEST_F(ScorerTest, OtherSampleRatesAreResampled) {
    const int reference = Score(Spoken("fish"), "fish").score;
    for (int rate : {22050, 44100, 48000}) {
        const PronunciationScore score = Score(Spoken("fish", rate), "fish", rate);
        EXPECT_NEAR(score.score, reference, 10) << rate << " Hz";
    }
}

TEST_F(ScorerTest, SameClipGivesSameScoreEveryTimeAndOnEveryThread) {
    const std::vector<int16_t> pcm = Spoken("hat");
    const PronunciationScore first = Score(pcm, "hat");
    std::vector<std::future<int>> results;
    for (int i = 0; i < 4; ++i)
        results.push_back(std::async(std::launch::async, [&] { return scorer->Score(pcm, 16000, "hat").score; }));
    for (auto& result : results) EXPECT_EQ(result.get(), first.score);
    EXPECT_EQ(Score(pcm, "hat").score, first.score);
}

TEST_F(ScorerTest, WordsOutsideTheDictionaryAreSpelledOut) {
    const std::vector<int16_t> pcm = Spoken("zibbo");
    const PronunciationScore score = Score(pcm, "Zibbo");
    EXPECT_GE(score.score, 40);
    ASSERT_FALSE(score.phones.empty());
    EXPECT_EQ(score.phones[0].phone, "Z");
}

TEST_F(ScorerTest, UnscorableRequestsFailWithAMessage) {
    const std::vector<int16_t> pcm = SpeechFixture::Silence(1.0);
    const struct {
        int rate;
        const char* text;
        const char* message;
    } cases[] = {{16000, "", "is not a single word"},
                 {16000, "two words", "is not a single word"},
                 {16000, "c@t", "is not a single word"},
                 {0, "cat", "unsupported sample rate"},
                 {1000000, "cat", "unsupported sample rate"}};
    for (const auto& c : cases) {
        const PronunciationScore score = scorer->Score(pcm, c.rate, c.text);
        EXPECT_FALSE(score.ok) << c.text;
        EXPECT_NE(score.message.find(c.message), std::string::npos) << score.message;
    }
}

TEST(ScorerModelTest, MissingModelFailsEveryCallWithAMessage) {
    setenv("ZIBBO_PS_MODEL_DIR", "/nonexistent/model", 1);
    PronunciationScorer scorer;
    unsetenv("ZIBBO_PS_MODEL_DIR");
    const PronunciationScore score = scorer.Score(SpeechFixture::Silence(1.0), 16000, "cat");
    EXPECT_FALSE(score.ok);
    EXPECT_NE(score.message.find("/nonexistent/model"), std::string::npos) << score.message;
}

}  // namespace
