/*
 * Runs the pronunciation scorer on packaged, synthesised and generated clips and checks that
 * scores fall into the bands a lesson acts on. Most tests go through a fixture that builds one
 * scorer for the whole suite and a Score helper that also expects the call to succeed. Tables pair
 * a clip and an expected text with a verdict or a pass mark. The remaining tests cover sample
 * rates, repeated and concurrent calls, spelled-out words, and requests that must fail with a
 * message, including a scorer whose model directory does not exist.
 */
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

using zibbo::services::FailureReason;
using zibbo::services::PronunciationScore;
using zibbo::services::PronunciationScorer;
using zibbo::testsupport::SpeechFixture;

namespace {

constexpr int kRate = 16000;

// The scorer is static, so it is built once before the first test of the suite and shared by them
// all; a test must not replace or reset it.
class ScorerTest : public ::testing::Test {
  protected:
    // As the service builds it: the lessons' words compete with each other.
    static void SetUpTestSuite() {
        scorer = std::make_unique<PronunciationScorer>(
            PronunciationScorer::ListedWords(std::string(ZIBBO_RESOURCE_DIR) + "/words.tsv"));
    }
    static void TearDownTestSuite() { scorer.reset(); }

    // Uses EXPECT because gtest's ASSERT cannot be used in a function that returns a value. After
    // a failed call the test therefore goes on with the score it got.
    static PronunciationScore Score(const std::vector<int16_t>& pcm, const std::string& text, int rate = kRate) {
        PronunciationScore score = scorer->Score(pcm, rate, text);
        EXPECT_TRUE(score.ok) << text << ": " << score.message;
        return score;
    }

    static std::unique_ptr<PronunciationScorer> scorer;
};

std::unique_ptr<PronunciationScorer> ScorerTest::scorer;

// Rises and falls like a word, so only the missing voice gives it away.
std::vector<int16_t> NoiseBurst() {
    // Leading silence, half a second of noise and 6400 trailing zeros (0.4 s at kRate) give the
    // burst a quiet surround on both sides.
    std::vector<int16_t> pcm = SpeechFixture::Silence(0.4);
    const std::vector<int16_t> noise = SpeechFixture::Noise(0.5, kRate, 0.3);
    for (size_t i = 0; i < noise.size(); ++i) {
        // Half a sine wave: the gain is 0 at the first sample, 1 in the middle and close to 0 at
        // the end.
        const double envelope = std::sin(3.14159265 * static_cast<double>(i) / static_cast<double>(noise.size()));
        pcm.push_back(static_cast<int16_t>(noise[i] * envelope));
    }
    pcm.resize(pcm.size() + 6400, 0);
    return pcm;
}

// The same, through a low-pass: the room's rumble or a fan, not a mouth's hiss.
std::vector<int16_t> RumbleBurst() {
    std::vector<int16_t> pcm = NoiseBurst();
    double low = 0;
    // Each output moves a tenth of the way from the previous output to the input, so a steady 1000
    // gives 100, 190, 271 and so on, while fast changes mostly cancel out. The running value stays
    // a double, so rounding to samples does not build up.
    for (int16_t& sample : pcm) sample = static_cast<int16_t>(low += 0.1 * (sample - low));
    return pcm;
}

// What the lesson makes of a score: good at 80, a pass at 50, else a miss; nothing heard scores 0.
enum class Verdict { Good, Pass, Miss, Nothing };

const char* Name(Verdict verdict) {
    switch (verdict) {
        case Verdict::Good:
            return "good";
        case Verdict::Pass:
            return "pass";
        case Verdict::Miss:
            return "miss";
        case Verdict::Nothing:
            return "nothing heard";
    }
    return "";
}

// Good and Pass are lower bounds, so a score of 90 meets both. Nothing needs an infinite margin as
// well as a 0, which tells it from speech that merely scored 0; such a result would meet Miss too,
// so the failure reason is checked separately.
bool Meets(const PronunciationScore& score, Verdict verdict) {
    switch (verdict) {
        case Verdict::Good:
            return score.score >= 80;
        case Verdict::Pass:
            return score.score >= 50;
        case Verdict::Miss:
            return score.score < 50;
        case Verdict::Nothing:
            return score.score == 0 && std::isinf(score.margin);
    }
    return false;
}

struct Case {
    const char* what;
    std::vector<int16_t> pcm;
    const char* expected;
    Verdict verdict;
    const char* firstPhone;  // the expected text's, listed whatever was heard
    // Defaults to None, so the rows that should pass can leave it out and are still checked for
    // having no failure reason.
    FailureReason reason = FailureReason::None;
};

// The app's own clips as a child's uploads arrive: trimmed of silence, so the sound fills the clip.
std::vector<Case> Cases() {
    const auto word = [](const char* text) { return SpeechFixture::Packaged(std::string("Audio/Words/") + text); };
    const auto phonic = [](const char* name) { return SpeechFixture::Packaged(std::string("Audio/Phones/") + name); };
    // Steady hiss and hiss with a word's envelope both score as nothing heard, but under different
    // reasons: NoSpeech for the first, Noise for the second. The mismatched words are a Miss with
    // OtherSpeech, since speech was there.
    return {
        {"cat", word("cat"), "cat", Verdict::Good, "K"},
        {"fish", word("fish"), "fish", Verdict::Good, "F"},
        {"sun", word("sun"), "sun", Verdict::Pass, "S"},
        {"yo-yo, listed with a hyphen", word("yo-yo"), "yo-yo", Verdict::Pass, "Y"},
        {"cat for dog", word("cat"), "dog", Verdict::Miss, "D", FailureReason::OtherSpeech},
        {"fish for sun", word("fish"), "sun", Verdict::Miss, "S", FailureReason::OtherSpeech},
        {"sun for cat", word("sun"), "cat", Verdict::Miss, "K", FailureReason::OtherSpeech},
        {"held m", phonic("m"), "m", Verdict::Pass, "M"},
        {"held f, no voice in it", phonic("f"), "f", Verdict::Pass, "F"},
        {"short stop t", phonic("t"), "t", Verdict::Pass, "T"},
        {"short voiced stop d", phonic("d"), "d", Verdict::Pass, "D"},
        {"digital silence", SpeechFixture::Silence(1.5), "cat", Verdict::Nothing, "K", FailureReason::NoSpeech},
        {"no samples", {}, "cat", Verdict::Nothing, "K", FailureReason::NoSpeech},
        {"loud hiss", SpeechFixture::Noise(1.5, kRate, 0.3), "cat", Verdict::Nothing, "K", FailureReason::NoSpeech},
        {"quiet hiss", SpeechFixture::Noise(1.5, kRate, 0.02), "cat", Verdict::Nothing, "K", FailureReason::NoSpeech},
        {"hiss shaped like a word", NoiseBurst(), "cat", Verdict::Nothing, "K", FailureReason::Noise},
        {"silence for a phonic", SpeechFixture::Silence(1.0), "m", Verdict::Nothing, "M", FailureReason::NoSpeech},
        {"rumble for a hiss", RumbleBurst(), "s", Verdict::Nothing, "S", FailureReason::Noise},
    };
}

TEST_F(ScorerTest, ScoresLandWhereTheLessonNeedsThem) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        // Only rows that expect Nothing may have an empty clip. For others it means the audio is
        // missing, and the ASSERT ends the whole test, so later rows do not run.
        ASSERT_TRUE(!c.pcm.empty() || c.verdict == Verdict::Nothing) << "the build made no clip";
        const PronunciationScore score = Score(c.pcm, c.expected);
        EXPECT_TRUE(Meets(score, c.verdict))
            << c.expected << " scored " << score.score << " (margin " << score.margin << "), not " << Name(c.verdict);
        EXPECT_EQ(score.failure, c.reason)
            << "failure reason, at " << score.score << " (margin " << score.margin << ")";
        // Must come before front(), which is undefined on an empty list. Rows where nothing was
        // heard need phones too.
        ASSERT_FALSE(score.phones.empty());
        EXPECT_EQ(score.phones.front().phone, c.firstPhone);
    }
}

// The first clip is taken by value, so the caller's copy stays unchanged and can be joined again,
// as the cough is below.
std::vector<int16_t> Joined(std::vector<int16_t> first, const std::vector<int16_t>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The clip over a steady hiss about 10 dB under the speech, as in a busy room.
std::vector<int16_t> InNoise(std::vector<int16_t> pcm) {
    const std::vector<int16_t> noise = SpeechFixture::Noise(static_cast<double>(pcm.size()) / kRate, kRate, 0.02);
    // The sum is an int and is clamped before narrowing: 32000 + 1000 becomes 32767, where a plain
    // cast would wrap it to -32536.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(std::clamp(pcm[i] + noise[i], -32768, 32767));
    return pcm;
}

// Children say a word twice, with "a", after a cough: the right word still passes, another word does not.
TEST_F(ScorerTest, AChildsWaysOfSayingAWordCountAsTheWord) {
    const std::vector<int16_t> cough = NoiseBurst();
    const struct {
        const char* what;
        std::vector<int16_t> pcm;
        const char* expected;
        bool passes;
    } cases[] = {
        {"cat, cat", SpeechFixture::Spoken("cat. cat."), "cat", true},
        {"a cat", SpeechFixture::Spoken("a cat"), "cat", true},
        {"a cough, then cat", Joined(cough, SpeechFixture::Spoken("cat")), "cat", true},
        {"fish, fish for cat", SpeechFixture::Spoken("fish. fish."), "cat", false},
        {"a fish for cat", SpeechFixture::Spoken("a fish"), "cat", false},
        {"a cough, then fish for cat", Joined(cough, SpeechFixture::Spoken("fish")), "cat", false},
        {"cat in a noisy room", InNoise(SpeechFixture::Spoken("cat")), "cat", true},
        {"fish in a noisy room for cat", InNoise(SpeechFixture::Spoken("fish")), "cat", false},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.pcm.empty()) << "espeak-ng or sox is missing";
        const int score = Score(c.pcm, c.expected).score;
        // Compares both ways: a right word below 50 fails, and so does a wrong word at 50 or more.
        EXPECT_EQ(score >= 50, c.passes) << c.what << " scored " << score;
    }
}

// A child's pitch and formants lie far above those of the adults the model learnt from: the right word still
// passes.
TEST_F(ScorerTest, AChildsVoiceIsHeard) {
    // Six words at two shifts give twelve clips, each held to the pass mark of 50 and not to the
    // 80 of a good score.
    for (double shift : {1.15, 1.25})
        for (const char* word : {"cat", "fish", "dog", "sun", "bed", "hat"}) {
            const std::vector<int16_t> pcm = SpeechFixture::ChildSpoken(word, shift);
            ASSERT_FALSE(pcm.empty()) << "espeak-ng or sox is missing";
            const int score = Score(pcm, word).score;
            EXPECT_GE(score, 50) << word << " raised by " << shift;
        }
}

// Someone talking in the background (speech played backwards: a voice, but no word) is no listed word.
TEST_F(ScorerTest, TalkThatSaysNoWordScoresLow) {
    std::vector<int16_t> talk = SpeechFixture::Spoken("the children ran over the hill to play in the garden", kRate, 0);
    ASSERT_FALSE(talk.empty()) << "espeak-ng or sox is missing";
    // Reversing keeps the loudness and the voice but undoes the order of the sounds. The one
    // reversed clip is then scored against each word.
    std::reverse(talk.begin(), talk.end());
    for (const char* word : {"cat", "dog", "fish", "sun", "bed", "hat"}) {
        const PronunciationScore score = Score(talk, word);
        // Stricter than a Miss, which starts below 50: background talk has to stay well clear of a
        // pass.
        EXPECT_LT(score.score, 30) << word << " (margin " << score.margin << ")";
        // The reason must be OtherSpeech, not Noise or NoSpeech, because a voice is present.
        EXPECT_EQ(score.failure, FailureReason::OtherSpeech) << word;
    }
}

TEST_F(ScorerTest, OtherSampleRatesAreResampled) {
    const int reference = Score(SpeechFixture::Spoken("fish"), "fish").score;
    for (int rate : {22050, 44100, 48000}) {
        // The clip is made at the same rate that is passed to Score; a mismatch would change its
        // speed and pitch.
        const PronunciationScore score = Score(SpeechFixture::Spoken("fish", rate), "fish", rate);
        // Each rate has its own clip, so a close score is asked for and not an equal one: a
        // reference of 85 allows 75 to 95.
        EXPECT_NEAR(score.score, reference, 10) << rate << " Hz";
    }
}

// Scores one clip alone, then four times at once on the shared scorer, then alone again. All must
// be exactly equal, so a scorer that carried state from one call into the next could fail here.
TEST_F(ScorerTest, SameClipGivesSameScoreEveryTimeAndOnEveryThread) {
    const std::vector<int16_t> pcm = SpeechFixture::Packaged("Audio/Words/hat");
    const PronunciationScore first = Score(pcm, "hat");
    std::vector<std::future<int>> results;
    // The async policy forces real threads; the default could defer the calls and run them one by
    // one in get(). The lambdas hold pcm by reference, which is sound as every get() returns
    // before pcm goes out of scope.
    for (int i = 0; i < 4; ++i)
        results.push_back(std::async(std::launch::async, [&] { return scorer->Score(pcm, kRate, "hat").score; }));
    for (auto& result : results) EXPECT_EQ(result.get(), first.score);
    EXPECT_EQ(Score(pcm, "hat").score, first.score);
}

// The text has a capital that the spoken form lacks, so the case of a letter must not matter when
// a word is spelled out.
TEST_F(ScorerTest, WordsOutsideTheDictionaryAreSpelledOut) {
    const PronunciationScore score = Score(SpeechFixture::Spoken("zibbo"), "Zibbo");
    EXPECT_GE(score.score, 50);
    ASSERT_FALSE(score.phones.empty());
    EXPECT_EQ(score.phones[0].phone, "Z");
}

// Calls the scorer directly because the Score helper expects success. Silence with a valid word
// and rate succeeds with a score of 0, so the failures here come from the text or the rate, not
// from the clip.
TEST_F(ScorerTest, UnscorableRequestsFailWithAMessage) {
    const std::vector<int16_t> pcm = SpeechFixture::Silence(1.0);
    const struct {
        int rate;
        const char* text;
        const char* message;
    } cases[] = {{kRate, "", "is not a word"},
                 {kRate, " - ", "is not a word"},
                 {kRate, "c@t", "is not a word"},
                 {0, "cat", "unsupported sample rate"},
                 {1000000, "cat", "unsupported sample rate"}};
    for (const auto& c : cases) {
        const PronunciationScore score = scorer->Score(pcm, c.rate, c.text);
        EXPECT_FALSE(score.ok) << c.text;
        EXPECT_NE(score.message.find(c.message), std::string::npos) << score.message;
    }
}

// Uses its own scorer and no fixture, so the suite's shared one is not touched.
TEST(ScorerModelTest, MissingModelFailsEveryCallWithAMessage) {
    // The variable has to be set before the constructor runs. It is cleared before Score is
    // called, so the path in the message must have been picked up during construction.
    setenv("ZIBBO_PS_MODEL_DIR", "/nonexistent/model", 1);
    PronunciationScorer scorer({"cat"});
    unsetenv("ZIBBO_PS_MODEL_DIR");
    const PronunciationScore score = scorer.Score(SpeechFixture::Silence(1.0), kRate, "cat");
    EXPECT_FALSE(score.ok);
    EXPECT_NE(score.message.find("/nonexistent/model"), std::string::npos) << score.message;
}

}  // namespace
