#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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
    // As the service builds it: the lessons' words compete with each other.
    static void SetUpTestSuite() {
        scorer = std::make_unique<PronunciationScorer>(
            PronunciationScorer::ListedWords(std::string(ZIBBO_RESOURCE_DIR) + "/words.tsv"));
    }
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

// The lesson passes at 50: the word said passes, a different word does not. (Not every different word
// stays under 50 for every voice; tools/scorer-quality gives the rates.)
TEST_F(ScorerTest, SpokenWordPassesAndADifferentWordFails) {
    const WordPair pairs[] = {{"cat", "fish"}, {"dog", "cat"},  {"sun", "fish"},
                              {"fish", "sun"}, {"cup", "fish"}, {"hat", "sun"}};
    for (const WordPair& pair : pairs) {
        const std::vector<int16_t> pcm = Spoken(pair.spoken);
        const PronunciationScore right = Score(pcm, pair.spoken);
        const PronunciationScore different = Score(pcm, pair.other);
        EXPECT_GE(right.score, 50) << pair.spoken;
        EXPECT_LT(different.score, 50) << pair.spoken << " scored as " << pair.other;
        EXPECT_EQ(right.phones.size(), 3u) << pair.spoken;
    }
}

// Rises and falls like a word, so only the missing voice gives it away.
std::vector<int16_t> NoiseBurst() {
    std::vector<int16_t> pcm = SpeechFixture::Silence(0.4);
    const std::vector<int16_t> noise = SpeechFixture::Noise(0.5, 16000, 0.3);
    for (size_t i = 0; i < noise.size(); ++i) {
        const double envelope = std::sin(3.14159265 * static_cast<double>(i) / static_cast<double>(noise.size()));
        pcm.push_back(static_cast<int16_t>(noise[i] * envelope));
    }
    pcm.resize(pcm.size() + 6400, 0);
    return pcm;
}

TEST_F(ScorerTest, SilenceAndNoiseScoreBelowThirty) {
    const std::vector<int16_t> clips[] = {SpeechFixture::Silence(1.5),
                                          SpeechFixture::Noise(1.5, 16000, 0.3),
                                          SpeechFixture::Noise(1.5, 16000, 0.02),
                                          NoiseBurst(),
                                          {}};
    for (const auto& pcm : clips) {
        const PronunciationScore score = Score(pcm, "cat");
        EXPECT_LT(score.score, 30) << pcm.size() << " samples";
        ASSERT_EQ(score.phones.size(), 3u);
        EXPECT_EQ(score.phones[0].phone, "K");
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
    EXPECT_LT(Score(trimmed, "fish").score, 50);
}

TEST_F(ScorerTest, PhonicIsScoredAsItsSound) {
    const std::vector<int16_t> sh = Spoken("[[S:]]");  // espeak phoneme input: a held "sh"
    const PronunciationScore asSh = Score(sh, "sh");
    EXPECT_GE(asSh.score, 50);
    for (const char* other : {"s", "m", "ee"}) EXPECT_LT(Score(sh, other).score, 50) << other;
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
    EXPECT_GE(score.score, 50);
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
    PronunciationScorer scorer({"cat"});
    unsetenv("ZIBBO_PS_MODEL_DIR");
    const PronunciationScore score = scorer.Score(SpeechFixture::Silence(1.0), 16000, "cat");
    EXPECT_FALSE(score.ok);
    EXPECT_NE(score.message.find("/nonexistent/model"), std::string::npos) << score.message;
}

}  // namespace
