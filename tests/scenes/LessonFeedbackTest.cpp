#include "LessonTest.h"
#include "assessment/ConnectionMonitor.h"
#include "host/anim/Animator.h"
#include "host/core/Log.h"
#include "host/ui/Text.h"

namespace {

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
};

class FailedUploads : public LessonTest, public ::testing::WithParamInterface<FailureCase> {};

// No score is a miss without points: Zibbo asks for another go and gives the word again, and the
// second one moves on. The child never waits in silence.
TEST_P(FailedUploads, AreAMissThenTheLessonMovesOn) {
    FakeAssessment fake;
    fake.Answer(GetParam().status, GetParam().body);
    UseAssessmentService(GetParam().status == 0 ? "http://127.0.0.1:1/v1/" : fake.Url());
    StartLesson();
    PressNext();
    WaitUntilArmed();
    Say(CurrentWordClip());
    ASSERT_EQ(AwaitFeedback(), Outcome::Retry);
    EXPECT_EQ(journal->Count("Audio/VO/lets try that again"), 1u);
    const size_t wordsHeard = journal->Count("word");
    Say(CurrentWordClip());
    EXPECT_EQ(AwaitFeedback(), Outcome::MovedOn);
    EXPECT_EQ(journal->Count("Audio/VO/we can try that again later"), 1u);
    EXPECT_EQ(wordsHeard, 2u) << "the word, then its replay before the second go";
    EXPECT_EQ(UserManager::CurrentUser()->TotalScore(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, FailedUploads,
                         ::testing::Values(FailureCase{"NoAnswer", 0, ""},
                                           FailureCase{"ServerError", 500, "{\"error\":\"down\"}"},
                                           FailureCase{"NoCategoryScore", 200, "{\"result_id\":\"r\",\"results\":[]}"},
                                           FailureCase{"NotJson", 200, "<html>"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The services stop after the first word: the word comes from the packaged clip, the uploads fail
// and each word moves on after its retry, and the set still ends in the reward game.
TEST_F(LessonTest, AServiceThatStopsMidLessonLeavesTheLessonGoingOn) {
    StartLesson();
    ASSERT_EQ(PlayPhonic(), std::vector<Outcome>{Outcome::MovedOn});
    services.reset();
    for (int i = 1; i < 6 && !HasFailure(); ++i) {
        EXPECT_EQ(PlayPhonic(), (std::vector<Outcome>{Outcome::Retry, Outcome::MovedOn})) << i;
    }
    EXPECT_TRUE(RunUntilScene("FunnyFaces", 60));
    EXPECT_GE(journal->Count("Audio/VO/we can try that again later"), 5u);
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
