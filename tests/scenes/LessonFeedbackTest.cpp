#include "LessonTest.h"
#include "assessment/ConnectionMonitor.h"
#include "host/anim/Animator.h"
#include "host/core/Log.h"
#include "host/ui/Text.h"

namespace {

namespace fs = std::filesystem;

struct ScoreCase {
    const char* name;
    float score;
    PhonicsScene::Feedback feedback;
};

class LessonScores : public LessonTest, public ::testing::WithParamInterface<ScoreCase> {};

// The score decides: good (3 points, the good colour), pass (1 point) or a retry, on the
// truncated score.
TEST_P(LessonScores, DecideTheFeedback) {
    FakeAssessment fake;
    fake.Score(GetParam().score);
    UseAssessmentService(fake.Url());
    PhonicsScene& lesson = StartLesson();
    PressNext();
    WaitUntilArmed();
    Say(CurrentWordClip());
    const Outcome outcome = AwaitFeedback();
    const auto feedback = GetParam().feedback;
    EXPECT_EQ(outcome, feedback == PhonicsScene::Feedback::Miss ? Outcome::Retry : Outcome::MovedOn);
    const int points = feedback == PhonicsScene::Feedback::Good ? 3 : feedback == PhonicsScene::Feedback::Pass ? 1 : 0;
    EXPECT_EQ(UserManager::CurrentUser()->TotalScore(), points);
    EXPECT_EQ(lesson.scoreText->text, std::to_string(points));
    const size_t colour = feedback == PhonicsScene::Feedback::Good   ? 2
                          : feedback == PhonicsScene::Feedback::Pass ? 1
                                                                     : 0;
    EXPECT_EQ(lesson.wordLabel->color, lesson.scoreBackgroundColour[colour]);
    EXPECT_EQ(journal->Count("Audio/VO/lets try that again"), points == 0 ? 1u : 0u);
    EXPECT_EQ(PhonicsScene::Grade(GetParam().score, lesson.passScore, lesson.hiScore), feedback);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, LessonScores,
                         ::testing::Values(ScoreCase{"Eighty", 80, PhonicsScene::Feedback::Good},
                                           ScoreCase{"Fifty", 50, PhonicsScene::Feedback::Pass},
                                           ScoreCase{"JustUnderFifty", 49.9f, PhonicsScene::Feedback::Miss},
                                           ScoreCase{"JustUnderEighty", 79.9f, PhonicsScene::Feedback::Pass},
                                           ScoreCase{"Zero", 0, PhonicsScene::Feedback::Miss}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    int status;  // 0: nothing listens
    const char* body;
    bool keptForLater;  // the service may score it once it answers
};

class FailedUploads : public LessonTest, public ::testing::WithParamInterface<FailureCase> {};

// No score is not the child's miss: Zibbo says he will listen later and the lesson goes on at once,
// with no points, no retry and the word's colour left alone; a clip the service could not take
// waits in the queue to be scored.
TEST_P(FailedUploads, AreNotTheChildsMissAndTheLessonGoesOn) {
    FakeAssessment fake;
    fake.Answer(GetParam().status, GetParam().body);
    UseAssessmentService(GetParam().status == 0 ? "http://127.0.0.1:1/v1/" : fake.Url());
    PhonicsScene& lesson = StartLesson();
    PressNext();
    WaitUntilArmed();
    const host::Color colour = lesson.wordLabel->color;
    Say(CurrentWordClip());
    ASSERT_EQ(AwaitFeedback(), Outcome::MovedOn);
    EXPECT_EQ(journal->Count(std::string("Audio/VO/") + PhonicsScene::ScoreLaterLine), 1u);
    EXPECT_EQ(journal->Count("Audio/VO/lets try that again"), 0u);
    EXPECT_EQ(journal->Count("word"), 1u) << "no replay for a retry";
    EXPECT_EQ(lesson.wordLabel->color, colour);
    EXPECT_EQ(UserManager::CurrentUser()->TotalScore(), 0);
    const auto queue = KrelbyLabs::KYCommunicationsManager::Instance().Queue();
    ASSERT_EQ(queue.size(), GetParam().keptForLater ? 1u : 0u);
    if (GetParam().keptForLater) {
        EXPECT_TRUE(fs::exists(host::Paths::ResolveInDataDir(queue[0].path)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FailedUploads,
    ::testing::Values(FailureCase{"NoAnswer", 0, "", true},
                      FailureCase{"ServerError", 500, "{\"error\":\"down\"}", true},
                      FailureCase{"NoCategoryScore", 200, "{\"result_id\":\"r\",\"results\":[]}", false},
                      FailureCase{"NotJson", 200, "<html>", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The clip the service could not score in its turn is scored once it is back: the points go to the
// child's saved score and the lesson's counter shows them.
TEST_F(LessonTest, AClipScoredAfterItsTurnCountsForTheChild) {
    FakeAssessment fake;
    fake.Answer(503, "");
    UseAssessmentService(fake.Url());
    PhonicsScene& lesson = StartLesson();
    PressNext();
    WaitUntilArmed();
    Say(CurrentWordClip());
    ASSERT_EQ(AwaitFeedback(), Outcome::MovedOn);
    EXPECT_EQ(UserManager::CurrentUser()->TotalScore(), 0);
    fake.Score(90);
    KrelbyLabs::KYCommunicationsManager::RetryUploadsNow();
    ASSERT_TRUE(host.RunUntilReal([] { return KrelbyLabs::KYCommunicationsManager::Instance().Queue().empty(); }, 20));
    host.RunFrames(2);
    EXPECT_EQ(UserManager::CurrentUser()->TotalScore(), 3);
    EXPECT_EQ(StoredProfile().at("totalScore"), "3");
    EXPECT_EQ(lesson.scoreText->text, "3");
    EXPECT_EQ(fake.Uploads(), 2);
}

struct VoicelessCase {
    const char* name;
    const char* reason;  // "" when the service gives none
    const char* line;
};

class Voiceless : public LessonTest, public ::testing::WithParamInterface<VoicelessCase> {};

// A clip the service heard no voice in (silence, a cough) brings the silence prompt, not "lets try
// that again"; speech that is not the word, or a miss the service does not explain, is a miss.
TEST_P(Voiceless, ClipsBringTheSilencePromptBeforeTheRetry) {
    FakeAssessment fake;
    nlohmann::json category{{"category", "word"}, {"hypothesis_score", 0}};
    if (*GetParam().reason) category["failure_reason"] = GetParam().reason;
    fake.Answer(200, nlohmann::json{{"result_id", "r"}, {"results", {category}}}.dump());
    UseAssessmentService(fake.Url());
    StartLesson();
    PressNext();
    WaitUntilArmed();
    Say(CurrentWordClip());
    ASSERT_EQ(AwaitFeedback(), Outcome::Retry);
    const auto lines = journal->Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), GetParam().line), 1) << GetParam().line;
    EXPECT_EQ(journal->Count("word"), 2u) << "the word again after the line";
}

INSTANTIATE_TEST_SUITE_P(Reasons, Voiceless,
                         ::testing::Values(VoicelessCase{"NoSpeech", "no_speech", "oops Zibbo didnt hear you try again"},
                                           VoicelessCase{"Noise", "noise", "oops Zibbo didnt hear you try again"},
                                           VoicelessCase{"OtherSpeech", "other_speech", "lets try that again"},
                                           VoicelessCase{"NoReason", "", "lets try that again"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The services stop after the first word: the word comes from the packaged clip, each word after
// it waits to be scored and the lesson goes on, and the set still ends in the reward game.
TEST_F(LessonTest, AServiceThatStopsMidLessonLeavesTheLessonGoingOn) {
    StartLesson();
    ASSERT_EQ(PlayPhonic(), std::vector<Outcome>{Outcome::MovedOn});
    services.reset();
    for (int i = 1; i < 6 && !HasFailure(); ++i) {
        EXPECT_EQ(PlayPhonic(), std::vector<Outcome>{Outcome::MovedOn}) << i;
    }
    EXPECT_TRUE(RunUntilScene("FunnyFaces", 60));
    EXPECT_EQ(journal->Count(std::string("Audio/VO/") + PhonicsScene::ScoreLaterLine), 5u);
    EXPECT_EQ(journal->Count("word"), 1u) << "only the first word was synthesised";
}

// The network goes while a lesson runs: before the next word the panel covers the lesson and the
// clock stands; once the network is back the word plays and the lesson goes on.
TEST_F(LessonTest, ALostNetworkShowsThePanelBeforeTheWordThenGoesOn) {
    StartLesson();
    host.RunFrames(5);  // the lesson has started online
    host::Network::SetForcedReachability(host::NetworkReachability::NotReachable);
    PressNext();
    host::HostObject* panel = host::HostObject::Find("NetworkCanvas")->FindChild("NoNetwork");
    ASSERT_TRUE(host.RunUntilReal([&] { return panel->IsActive(); }, 20));
    EXPECT_EQ(host::GameClock::TimeScale(), 0);
    host.RunFrames(120);
    EXPECT_EQ(journal->Count("word"), 0u);
    EXPECT_FALSE(Armed());
    host::Network::SetForcedReachability(host::NetworkReachability::ViaLocalArea);
    WaitUntilArmed();
    EXPECT_FALSE(panel->IsActive());
    EXPECT_EQ(journal->Count("word"), 1u);
    Say(CurrentWordClip());
    EXPECT_EQ(AwaitFeedback(), Outcome::MovedOn);
}

// Without the network from the start the packaged clips are played, even once it is back.
TEST_F(LessonTest, AnOfflineLessonPlaysThePackagedWords) {
    host::Network::SetForcedReachability(host::NetworkReachability::NotReachable);
    StartLesson();
    PressNext();
    WaitUntilArmed();
    host::Network::SetForcedReachability(host::NetworkReachability::ViaLocalArea);
    Say(CurrentWordClip());
    AwaitFeedback();
    PressNext();
    WaitUntilArmed();
    const auto& words = PhonicsIntro::currentSet->words;
    EXPECT_EQ(journal->Count(words[0]->Audio()->Name()), 1u);
    EXPECT_EQ(journal->Count(words[1]->Audio()->Name()), 1u);
    EXPECT_EQ(journal->Count("word"), 0u) << "nothing synthesised";
}

struct ServiceWordCase {
    const char* name;
    bool localSpeech;
    size_t synthesised;
};

class OfflineServiceWords : public LessonTest, public ::testing::WithParamInterface<ServiceWordCase> {};

// A word dealt online has no packaged clip: offline, the speech service speaks it if it runs on
// this device; otherwise the word is shown without sound and the turn goes on.
TEST_P(OfflineServiceWords, AreSpokenHereOrShownWithoutSound) {
    if (!GetParam().localSpeech) host::BuildSettings::Set("makerUrl", "http://192.0.2.1/quorvel/");
    host::Network::SetForcedReachability(host::NetworkReachability::NotReachable);
    DealSet();
    auto& first = PhonicsIntro::currentSet->words[0];
    first = first->Copy();
    first->audio = nullptr;
    host::LogCapture log;
    Load("Phonics");
    PressNext();
    WaitUntilArmed();
    EXPECT_EQ(journal->Count("word"), GetParam().synthesised);
    EXPECT_EQ(log.Contains("it is shown without sound"), GetParam().synthesised == 0) << log.All();
}

INSTANTIATE_TEST_SUITE_P(Speech, OfflineServiceWords,
                         ::testing::Values(ServiceWordCase{"LocalSpeech", true, 1},
                                           ServiceWordCase{"RemoteSpeech", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SpeechFailureCase {
    const char* name;
    bool answers;  // false: the request hangs
};

class FailedSpeech : public LessonTest, public ::testing::WithParamInterface<SpeechFailureCase> {};

// Speech synthesis that fails, or never answers, gives way to the packaged clip.
TEST_P(FailedSpeech, FallsBackToThePackagedWord) {
    zibbo::testsupport::LocalHttpServer speech;
    speech.Routes().Get("/quorvel/tts", [&](const httplib::Request&, httplib::Response& response) {
        if (!GetParam().answers) speech.Stall(std::chrono::seconds(20));
        response.status = 500;
    });
    speech.Start();
    host::BuildSettings::Set("makerUrl", speech.Url("/quorvel/"));
    PhonicsScene& lesson = StartLesson();
    PressNext();
    const double pressed = host::GameClock::Time();
    WaitUntilArmed();
    EXPECT_EQ(journal->Count(PhonicsIntro::currentSet->words[0]->Audio()->Name()), 1u);
    if (!GetParam().answers) {
        EXPECT_GE(host::GameClock::Time() - pressed, lesson.wordClipTimeout);
    }
}

INSTANTIATE_TEST_SUITE_P(Speech, FailedSpeech,
                         ::testing::Values(SpeechFailureCase{"ServerError", true},
                                           SpeechFailureCase{"NoAnswer", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
