/*
 * Sends synthesised speech, silence and noise to the assessment service over HTTP and checks the
 * scores, failure reasons, status codes and stored results that come back. Each test starts with a
 * signed-in group and one child: the child's token goes with every clip to be verified, the
 * group's session with every query for stored results. Answers are parsed as JSON with at(), which
 * throws on a missing key and so fails the test.
 */
#include <cmath>

#include "AssessmentTestClient.h"
#include "support/SpeechFixture.h"

using zibbo::testsupport::SpeechFixture;

namespace {

class AssessmentVerificationTest : public AssessmentTestClient {
  protected:
    // The child is registered under the session, so the session token has to come first. A fatal
    // failure here makes GoogleTest skip the test body, so no test runs with an empty child token.
    void SetUp() override {
        session = SessionToken();
        childToken = ChildToken(session, "Anna");
        ASSERT_FALSE(childToken.empty());
    }

    // The hypothesis score of the only category of a 200 answer, or -1.
    int ScoreOf(const std::vector<int16_t>& pcm, const std::string& expected) {
        auto answer = Verify(childToken, SpeechFixture::WavBytes(pcm), {expected});
        if (!answer || answer->status != 200) {
            // ASSERT macros return nothing and cannot be used in a method that returns int, so the
            // failure is recorded by hand. The -1 lies below the 0 expected for silence and cannot
            // pass for a real score.
            ADD_FAILURE() << "verification of \"" << expected << "\" failed: " << (answer ? answer->body : "no answer");
            return -1;
        }
        return nlohmann::json::parse(answer->body).at("results").at(0).at("hypothesis_score").get<int>();
    }

    std::string session;
    std::string childToken;
};

TEST_F(AssessmentVerificationTest, TheExpectedWordPassesWhereAnotherWordSilenceAndNoiseDoNot) {
    auto cat = SpeechFixture::Spoken("cat");
    auto fish = SpeechFixture::Spoken("fish");
    // An empty clip means the speech could not be synthesised; stopping here keeps that from
    // looking like a bad score.
    ASSERT_FALSE(cat.empty()) << "espeak-ng or sox is missing";

    int target = ScoreOf(cat, "cat");
    int other = ScoreOf(fish, "cat");
    int silence = ScoreOf(SpeechFixture::Silence(1.5), "cat");
    int noise = ScoreOf(SpeechFixture::Noise(1.5), "cat");

    EXPECT_GE(target, 50);
    EXPECT_LE(target, 100);
    // The gap is checked besides the two limits: 55 for cat and 45 for fish would meet both
    // limits, yet a gap of 10 fails, while 65 and 45 pass.
    EXPECT_GE(target - other, 15) << "cat " << target << ", fish " << other;
    EXPECT_LT(other, 50);
    EXPECT_EQ(silence, 0);
    EXPECT_EQ(noise, 0);
}

TEST_F(AssessmentVerificationTest, AnswerHasTheShapeTheAppReads) {
    auto answer = Verify(childToken, SpeechFixture::WavBytes(SpeechFixture::Spoken("sat")), {"s", "sat"}, true);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    auto body = nlohmann::json::parse(answer->body);
    EXPECT_FALSE(body.at("result_id").get<std::string>().empty());
    auto results = body.at("results");
    // Fatal, because the lines below index both entries. The results are expected in the order in
    // which the categories were sent.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].at("category"), "s");
    EXPECT_EQ(results[1].at("category"), "sat");
    auto word = results[1].at("word_breakdown").at(0);
    EXPECT_EQ(word.at("word"), "sat");
    // Word and phone scores travel as decimal text.
    EXPECT_NO_THROW((void)std::stod(word.at("quality_score").get<std::string>()));
    ASSERT_FALSE(word.at("phone_breakdown").empty());
    // Two things are checked at once: get throws if the score is a JSON number instead of text,
    // and stod throws if the text does not start with a number.
    EXPECT_NO_THROW((void)std::stod(word.at("phone_breakdown").at(0).at("quality_score").get<std::string>()));
    EXPECT_EQ(body.at("category_type"), "phonics");
}

TEST_F(AssessmentVerificationTest, AFailedClipSaysWhyWhereTheScorerCanTell) {
    // A knock: a sharp burst dying away, loud enough to be heard, with no voice in it.
    std::vector<int16_t> knock = SpeechFixture::Silence(0.5);
    const std::vector<int16_t> burst = SpeechFixture::Noise(0.2, 16000, 0.6);
    // The factor falls from 1 at the first sample to about 0.37 at sample 800 and 0.05 at sample
    // 2400, which turns steady noise into a knock. It follows half a second of silence, and the
    // resize below adds 8000 zero samples, so the burst has quiet on both sides.
    for (size_t i = 0; i < burst.size(); ++i)
        knock.push_back(static_cast<int16_t>(burst[i] * std::exp(-static_cast<double>(i) / 800)));
    knock.resize(knock.size() + 8000, 0);
    const struct {
        const char* what;
        std::vector<int16_t> pcm;
        const char* reason;  // empty: no key
    } cases[] = {{"the right word", SpeechFixture::Spoken("cat"), ""},
                 {"silence", SpeechFixture::Silence(1.5), "no_speech"},
                 {"a knock", knock, "noise"},
                 {"another word", SpeechFixture::Spoken("fish"), "other_speech"}};
    for (const auto& c : cases) {
        auto answer = Verify(childToken, SpeechFixture::WavBytes(c.pcm), {"cat"});
        ASSERT_TRUE(answer && answer->status == 200) << c.what;
        const auto result = nlohmann::json::parse(answer->body).at("results").at(0);
        // value() gives "" when the key is absent, so the same comparison serves the right word,
        // which has no reason to report.
        EXPECT_EQ(result.value("failure_reason", ""), c.reason) << c.what << ": " << result.dump();
    }
}

TEST_F(AssessmentVerificationTest, BrokenUploadsGet400WithAMessage) {
    std::string wav = SpeechFixture::WavBytes(SpeechFixture::Spoken("cat"));
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The cases break the upload at different depths: a header cut after 30 bytes, text of another
    // format, no bytes at all, and 5000 equal bytes without a header. Each must still get a reply,
    // and its body must be JSON with a non-empty error.
    for (const auto& c : std::vector<Case>{{"truncated header", wav.substr(0, 30)},
                                           {"not a WAV", "<html><body>hello</body></html>"},
                                           {"empty", ""},
                                           {"random bytes", std::string(5000, '\x7f')}}) {
        auto answer = Verify(childToken, c.bytes, {"cat"});
        ASSERT_TRUE(answer) << c.what;
        EXPECT_EQ(answer->status, 400) << c.what;
        EXPECT_FALSE(nlohmann::json::parse(answer->body).value("error", "").empty()) << c.what;
    }
    // The service is still there afterwards.
    EXPECT_EQ(Verify(childToken, wav, {"cat"})->status, 200);
}

// The same good clip goes with all three requests, so only the token or the empty category list
// can cause the refusal.
TEST_F(AssessmentVerificationTest, UnknownChildTokenGets401AndAMissingCategory400) {
    std::string wav = SpeechFixture::WavBytes(SpeechFixture::Spoken("cat"));
    EXPECT_EQ(Verify("not-a-child", wav, {"cat"})->status, 401);
    EXPECT_EQ(Verify("", wav, {"cat"})->status, 401);
    EXPECT_EQ(Verify(childToken, wav, {})->status, 400);
}

// One clip is verified twice, first against "cat" and then against "sat", so the two stored
// results differ in category and age. The category filter must reach past the newer "sat" result
// to the first one, while count=1 alone must give the second.
TEST_F(AssessmentVerificationTest, StoredResultsAreQueriedBySampleAndByFilter) {
    auto cat = SpeechFixture::WavBytes(SpeechFixture::Spoken("cat"));
    auto first = nlohmann::json::parse(Verify(childToken, cat, {"cat"})->body);
    auto second = nlohmann::json::parse(Verify(childToken, cat, {"sat"})->body);

    auto one =
        client.Get(("/v1/assess/results/" + first.at("result_id").get<std::string>()).c_str(), BearerHeaders(session));
    ASSERT_TRUE(one);
    ASSERT_EQ(one->status, 200);
    EXPECT_EQ(nlohmann::json::parse(one->body).at("results"), first.at("results"));

    auto byCategory =
        client.Get("/v1/assess/results?user_token=" + childToken + "&category=cat&count=1", BearerHeaders(session));
    ASSERT_TRUE(byCategory);
    auto list = nlohmann::json::parse(byCategory->body);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].at("result_id"), first.at("result_id"));

    auto newest = nlohmann::json::parse(client.Get("/v1/assess/results?count=1", BearerHeaders(session))->body);
    ASSERT_EQ(newest.size(), 1u);
    EXPECT_EQ(newest[0].at("result_id"), second.at("result_id"));

    // A start time later than the stored results gives an empty array, not an error; a count that
    // is not a number is refused with 400.
    auto future = client.Get("/v1/assess/results?start_time=99999999999&count=1", BearerHeaders(session));
    EXPECT_TRUE(nlohmann::json::parse(future->body).empty());
    EXPECT_EQ(client.Get("/v1/assess/results?count=many", BearerHeaders(session))->status, 400);
}

// The second group has a valid session of its own, so what is tested is ownership, not sign-in.
// Fetching by id answers 404 and not 403, which does not confirm that the id exists, and the list
// is simply empty.
TEST_F(AssessmentVerificationTest, AnotherGroupCannotReadTheResults) {
    auto result =
        nlohmann::json::parse(Verify(childToken, SpeechFixture::WavBytes(SpeechFixture::Spoken("cat")), {"cat"})->body);
    zibbo::services::AssessmentStore(services.Db())
        .CreateAccount(zibbo::services::AccountKind::Group, "other@example.org", "pw2", "", "", true);
    std::string other = nlohmann::json::parse(SignIn("other@example.org", "pw2")->body).at("token");

    auto one =
        client.Get(("/v1/assess/results/" + result.at("result_id").get<std::string>()).c_str(), BearerHeaders(other));
    EXPECT_EQ(one->status, 404);
    EXPECT_TRUE(nlohmann::json::parse(client.Get("/v1/assess/results?count=5", BearerHeaders(other))->body).empty());
}

}  // namespace
