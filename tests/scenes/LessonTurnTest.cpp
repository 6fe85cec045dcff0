#include <cmath>

#include "LessonTest.h"
#include "host/anim/Animator.h"
#include "host/audio/Audio.h"
#include "host/audio/WavReader.h"
#include "host/core/GameClock.h"
#include "host/core/Log.h"
#include "support/SpeechFixture.h"

namespace {

namespace fs = std::filesystem;
using zibbo::testsupport::SpeechFixture;

// The samples of a WAV file from the first to the last loud one (above 2 % of full scale).
std::vector<float> LoudPart(const std::string& file) {
    auto loaded = host::WavReader::Load(file);
    if (!loaded) return {};
    const auto& samples = loaded.clip->Data();
    auto loud = [](float x) { return std::fabs(x) > 0.02f; };
    auto first = std::find_if(samples.begin(), samples.end(), loud);
    auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    return first < last ? std::vector<float>(first, last) : std::vector<float>{};
}

double Seconds(const std::vector<float>& samples) {
    return static_cast<double>(samples.size()) / 16000;
}

std::string GalleryClip(int phonicIndex) {
    const auto& set = *PhonicsIntro::currentSet;
    const auto* phonic = ContentManager::Instance()->GetPhonic(set.phonics[static_cast<size_t>(phonicIndex)]);
    return host::Paths::ResolveInDataDir(UserManager::CurrentUser()->audioLocations.at(phonic->name + "_word"))
        .string();
}

// Silence brings a prompt every promptTimeout seconds (after the prompt and its replay), the
// four prompts in turn and then from the first again; the lesson waits for the child.
TEST_F(LessonTest, SilenceBringsTheFourPromptsInTurnAndTheLessonWaits) {
    PhonicsScene& lesson = StartLesson();
    PressNext();
    WaitUntilArmed();
    const std::vector<std::string> expected = {
        "oops Zibbo didnt hear you try again", "try pressing the button and holding it while talking",
        "oops Zibbo didnt hear you try again", "oh dear Zibbo didnt hear you ask an adult for help",
        "oops Zibbo didnt hear you try again"};
    for (const auto& prompt : expected) {
        const double armed = host::GameClock::Time();
        const size_t before = journal->heard.size();
        ASSERT_TRUE(host.RunUntil([&] { return journal->heard.size() > before; }, 30));
        EXPECT_EQ(journal->heard.back(), "Audio/VO/" + prompt);
        EXPECT_NEAR(host::GameClock::Time() - armed, lesson.promptTimeout, 0.05);
        EXPECT_TRUE(lesson.recordButtonAnimator->GetBool("Pulse")) << "the button invites a press";
        EXPECT_FALSE(Armed());
        WaitUntilArmed();
        EXPECT_EQ(journal->heard[journal->heard.size() - 1], "word") << "the word again as a hint";
    }
    EXPECT_EQ(lesson.PhonicIndex(), 0);
    EXPECT_TRUE(KrelbyLabs::KYCommunicationsManager::Instance().Queue().empty());
}

struct HoldCase {
    const char* name;
    double seconds;
    bool submitted;
};

class Holds : public LessonTest, public ::testing::WithParamInterface<HoldCase> {};

// A hold shorter than a second brings the "press and hold" help and saves nothing; a second or more is sent.
TEST_P(Holds, ShorterThanASecondBringTheHelp) {
    PhonicsScene& lesson = StartLesson();
    PressNext();
    WaitUntilArmed();
    Hold(GetParam().seconds);
    bool hinted = false;
    host.RunUntil(
        [&] {
            hinted = hinted || lesson.imageAnimator->GetBool("ReplayHint");
            return Armed() || EventCount("AudioSubmitted") > 0;
        },
        30);
    const bool submitted = EventCount("AudioSubmitted") == 1;
    EXPECT_EQ(submitted, GetParam().submitted);
    EXPECT_EQ(journal->Count("Audio/VO/try pressing the button and holding it while talking"), submitted ? 0u : 1u);
    if (!submitted) {
        EXPECT_TRUE(hinted) << "the word card shows its hint while the word is replayed";
        EXPECT_TRUE(Armed());
        EXPECT_FALSE(fs::exists(UserFolder())) << "nothing saved";
    }
}

INSTANTIATE_TEST_SUITE_P(Lengths, Holds,
                         ::testing::Values(HoldCase{"Half", 0.5, false}, HoldCase{"JustUnderASecond", 0.99, false},
                                           HoldCase{"ASecond", 1.0, true}, HoldCase{"TwoSeconds", 2.0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A frame held up by a busy machine moves the game clock on by a tenth of a second at most; the
// microphone still hears the whole hold, so a hold of 1.6 s with such a frame in it is a turn.
TEST_F(LessonTest, AHoldWithAStalledFrameInItIsStillATurn) {
    StartLesson();
    PressNext();
    WaitUntilArmed();
    Mic().SpeakWav(CurrentWordClip());
    const double pressedAt = host::GameClock::Time();
    ASSERT_TRUE(host::UiDriver::Press(kRecord));
    host.RunSeconds(0.5);
    host::Audio::Advance(0.9);  // what the device delivered while one frame was held up
    host.RunSeconds(0.2);
    host::UiDriver::Release(kRecord);
    EXPECT_LT(host::GameClock::Time() - pressedAt, 1.0) << "the game clock saw a short hold";
    ASSERT_TRUE(host.RunUntil([&] { return EventCount("AudioSubmitted") > 0; }, 30)) << "the turn was lost";
    EXPECT_EQ(journal->Count("Audio/VO/try pressing the button and holding it while talking"), 0u);
}

// A hold of five seconds ends by itself, and the clip still starts half a second before the press.
TEST_F(LessonTest, TheLongestHoldEndsByItselfWithTheHalfSecondBeforeThePress) {
    PhonicsScene& lesson = StartLesson();
    PressNext();
    WaitUntilArmed();
    const std::string word = CurrentWordClip();
    Mic().SpeakWav(word);
    host.RunSeconds(0.3);  // the child starts a little early
    ASSERT_TRUE(host::UiDriver::Press(kRecord));
    host.RunSeconds(lesson.maxRecordingLength - 0.1);
    EXPECT_TRUE(lesson.IsRecording());
    host.RunSeconds(0.2);
    EXPECT_FALSE(lesson.IsRecording()) << "the hold time-out ended it";
    host.RunSeconds(2);
    host::UiDriver::Release(kRecord);
    EXPECT_EQ(AwaitFeedback(), Outcome::MovedOn);
    EXPECT_NEAR(Seconds(LoudPart(GalleryClip(0))), Seconds(LoudPart(word)), 0.05)
        << "the whole word, its start included";
}

// The microphone loops, so a press long after it started (its buffer has wrapped) records the word;
// and a capture stopped from elsewhere starts again at the press.
TEST_F(LessonTest, APressRecordsTheWordAfterTheBufferWrappedOrTheCaptureStopped) {
    ArmAfterTheBufferWrapped();
    // Pressed just before the end of the buffer, after it has wrapped once: the clip runs across the wrap.
    using KrelbyLabs::KYRecorder;
    ASSERT_TRUE(host.RunUntil([] { return KYRecorder::CurrentSample() >= KYRecorder::BufferSize() - 4000; }, 20));
    std::string word = CurrentWordClip();
    Say(word);
    EXPECT_EQ(AwaitFeedback(), Outcome::MovedOn);
    EXPECT_NEAR(Seconds(LoudPart(GalleryClip(0))), Seconds(LoudPart(word)), 0.05);

    PressNext();
    WaitUntilArmed();
    KYRecorder::StopRecording(0);
    host.RunFrames(2);
    ASSERT_FALSE(KYRecorder::IsRecording());
    word = CurrentWordClip();
    Say(word);
    EXPECT_EQ(AwaitFeedback(), Outcome::MovedOn);
    EXPECT_NEAR(Seconds(LoudPart(GalleryClip(1))), Seconds(LoudPart(word)), 0.05);
}

// A press early in the looping buffer, with the child already speaking: the half second before the
// press lies at the buffer's end, before the wrap, and the clip takes it from there.
TEST_F(LessonTest, APressJustAfterTheBufferWrapsKeepsTheHalfSecondBeforeIt) {
    ArmAfterTheBufferWrapped();
    using KrelbyLabs::KYRecorder;
    const int rate = KrelbyLabs::KYSettings::SampleRate();
    ASSERT_TRUE(host.RunUntil([&] { return KYRecorder::CurrentSample() >= KYRecorder::BufferSize() - rate * 3 / 10; },
                              20));
    const std::string word = CurrentWordClip();
    Mic().SpeakWav(word);  // 0.3 s before the wrap
    ASSERT_TRUE(host.RunUntil(
        [&] { return KYRecorder::CurrentSample() >= rate / 10 && KYRecorder::CurrentSample() < rate / 2; }, 5));
    ASSERT_TRUE(host::UiDriver::Press(kRecord));  // 0.1 s after it
    host.RunSeconds(1.5);
    ASSERT_TRUE(host::UiDriver::Release(kRecord));
    EXPECT_EQ(AwaitFeedback(), Outcome::MovedOn);
    EXPECT_NEAR(Seconds(LoudPart(GalleryClip(0))), Seconds(LoudPart(word)), 0.05)
        << "the whole word, its start before the wrap included";
}

// The answer the lesson takes is its own upload's, not the next one to arrive: here an earlier
// entry (from a run before) is answered first, with a miss.
TEST_F(LessonTest, TheTurnTakesTheAnswerToItsOwnUpload) {
    FakeAssessment fake;
    fake.Handle([&fake](const httplib::Request& request, httplib::Response& response) {
        if (request.get_file_value("category").content != "dog") return;
        fake.Stall(std::chrono::milliseconds(1500));
        response.set_content(FakeAssessment::Scored(0), "application/json");
    });
    fake.Score(95);
    UseAssessmentService(fake.Url());
    StartLesson();
    PressNext();
    WaitUntilArmed();
    KrelbyLabs::QueueEntry earlier;
    earlier.path = host::Paths::AddressOf(host::Paths::DataDir() / "dog.wav");
    SpeechFixture::WriteWav(earlier.path.substr(7), SpeechFixture::Silence(1));
    earlier.type = KrelbyLabs::SampleType::Sentence;
    earlier.subjects = {"dog"};
    earlier.userName = "Mia";
    earlier.userToken = UserManager::CurrentUser()->UserToken();
    KrelbyLabs::KYCommunicationsManager::AddToQueue(earlier);
    Say(CurrentWordClip());
    EXPECT_EQ(AwaitFeedback(), Outcome::MovedOn);
    EXPECT_EQ(UserManager::CurrentUser()->TotalScore(), 3);
    EXPECT_EQ(fake.Uploads(), 2);
    EXPECT_EQ(journal->Count("Audio/VO/lets try that again"), 0u);
}

// A child who leaves while the score is on its way: the answer never reaches the departed lesson,
// and its points still go to the child's saved score.
TEST_F(LessonTest, AnAnswerAfterTheChildLeftGoesToTheChildsScore) {
    FakeAssessment fake;
    fake.Handle([&fake](const httplib::Request&, httplib::Response&) { fake.Stall(std::chrono::milliseconds(800)); });
    fake.Score(95);
    UseAssessmentService(fake.Url());
    StartLesson();
    PressNext();
    WaitUntilArmed();
    Say(CurrentWordClip());
    ASSERT_TRUE(host.RunUntil([&] { return !KrelbyLabs::KYCommunicationsManager::Instance().Queue().empty(); }, 5));
    Load("Title");
    ASSERT_TRUE(host.RunUntilReal([&] { return KrelbyLabs::KYCommunicationsManager::Instance().Queue().empty(); }, 10));
    host.RunSeconds(3);
    EXPECT_EQ(UserManager::CurrentUser()->TotalScore(), 3);
    EXPECT_EQ(StoredProfile().at("totalScore"), "3");
    EXPECT_EQ(fake.Uploads(), 1);
}

// Leaving while the microphone runs stops it, so the next scene's recording can start.
TEST_F(LessonTest, LeavingStopsTheMicrophone) {
    StartLesson();
    PressNext();
    WaitUntilArmed();
    ASSERT_TRUE(KrelbyLabs::KYRecorder::IsRecording());
    Load("Title");
    host.RunFrames(2);
    EXPECT_FALSE(KrelbyLabs::KYRecorder::IsRecording());
}

}  // namespace
