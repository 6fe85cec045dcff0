// The lesson screen as a child and a grown-up meet it: no microphone, a replay cut short by Next,
// the way out through the parent gate, and the record button showing that it hears the voice.
#include <filesystem>

#include "LessonTest.h"
#include "host/anim/Animator.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "lesson/phonics/RecordingLevel.h"
#include "scenes/MicrophonePanel.h"
#include "scenes/ParentGatePanel.h"

namespace {

namespace fs = std::filesystem;
using host::UiDriver;

const std::string kPanel = std::string(MicrophonePanel::CanvasName) + "/NoMicrophone";
const std::string kGateKeys = std::string(ParentGatePanel::CanvasName) + "/Panel/Card/Key";
constexpr const char* kHome = "LessonCanvas/Home";
constexpr const char* kReplay = "LessonCanvas/LessonArea/Board/PhonicCard/Replay";
constexpr const char* kAskAnAdult = "oh there may be a problem ask an adult for help";

struct MicrophoneCase {
    const char* name;
    void (*breakIt)(host::HeadlessAudioBackend&);
    bool duringTheHold;  // the microphone goes while the child holds the button
};

class MissingMicrophones : public LessonTest, public ::testing::WithParamInterface<MicrophoneCase> {};

// Nothing is saved or sent, the grown-ups are told once, and Next is the way on; a microphone that
// comes back is used for the next word.
TEST_P(MissingMicrophones, SaveNothingTellTheGrownUpsOnceAndLeaveNextAsTheWayOn) {
    StartLesson();
    if (!GetParam().duringTheHold) GetParam().breakIt(Mic());
    PressNext();
    if (GetParam().duringTheHold) {
        WaitUntilArmed();
        GetParam().breakIt(Mic());
        Say(CurrentWordClip());
    }
    ASSERT_TRUE(host.RunUntil([] { return UiDriver::IsVisible(kPanel) && UiDriver::IsVisible(kNext); }, 30));
    EXPECT_FALSE(UiDriver::IsVisible(kRecord));
    EXPECT_TRUE(UiDriver::Expect(kPanel + "/Card/Text", MicrophonePanel::Message));
    host.RunUntil([&] { return journal->Count(std::string("Audio/VO/") + kAskAnAdult) > 0; }, 5);
    EXPECT_EQ(journal->Count(std::string("Audio/VO/") + kAskAnAdult), 1u);
    ASSERT_TRUE(UiDriver::Click(kPanel + "/Card/OK"));
    host.RunFrames(1);
    EXPECT_FALSE(UiDriver::IsVisible(kPanel));
    ASSERT_TRUE(UiDriver::Click(kNext));
    ASSERT_TRUE(host.RunUntil([] { return Lesson()->PhonicIndex() == 1; }, 30));

    // The second word without a microphone: no panel again, Next again.
    PressNext();
    ASSERT_TRUE(host.RunUntil([] { return UiDriver::IsVisible(kNext) && !Lesson()->IsRecording(); }, 30));
    ASSERT_TRUE(host.RunUntil([] { return !Lesson()->Proceed() && UiDriver::IsVisible(kNext); }, 30));
    EXPECT_FALSE(UiDriver::IsVisible(kPanel));
    EXPECT_FALSE(fs::exists(UserFolder())) << "nothing saved";
    EXPECT_EQ(EventCount("AudioSubmitted"), 0u);
    EXPECT_TRUE(KrelbyLabs::KYCommunicationsManager::Instance().Queue().empty());
    EXPECT_EQ(UserManager::CurrentUser()->TotalScore(), 0);

    // The microphone is back: the next word listens.
    Mic().SetCaptureDevices({"Headless Microphone"});
    Mic().SetCaptureAllowed(true);
    Mic().SetCaptureDelivers(true);
    ASSERT_TRUE(UiDriver::Click(kNext));
    ASSERT_TRUE(host.RunUntil([] { return Lesson()->PhonicIndex() == 2; }, 30));
    PressNext();
    WaitUntilArmed();
}

INSTANTIATE_TEST_SUITE_P(
    Microphones, MissingMicrophones,
    ::testing::Values(MicrophoneCase{"NoDevice", [](host::HeadlessAudioBackend& mic) { mic.SetCaptureDevices({}); },
                                     false},
                      MicrophoneCase{"Refused", [](host::HeadlessAudioBackend& mic) { mic.SetCaptureAllowed(false); },
                                     false},
                      MicrophoneCase{"DeliversNothing",
                                     [](host::HeadlessAudioBackend& mic) { mic.SetCaptureDelivers(false); }, false},
                      MicrophoneCase{"FallsSilentDuringTheHold",
                                     [](host::HeadlessAudioBackend& mic) { mic.SetCaptureDelivers(false); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Next in the middle of a replay of the phonic: the phonic is not said over the word and the
// camera goes back from Zibbo's close-up before the word card comes.
TEST_F(LessonTest, NextDuringAReplayStopsTheReplayAndTheCloseUp) {
    StartLesson();
    ASSERT_TRUE(host.RunUntil([] { return UiDriver::IsVisible(kNext); }, 60));
    const auto* first = ContentManager::Instance()->GetPhonic(PhonicsIntro::currentSet->phonics[0]);
    const std::string phonic = "Audio/Phones/" + first->name;
    const size_t said = journal->Count(phonic);
    host.RunSeconds(1);  // the camera is back from the first playback's close-up
    ASSERT_TRUE(UiDriver::Click(kReplay));
    host.RunSeconds(0.6);  // zooming in; the phonic is still to come
    ASSERT_EQ(Lesson()->cameraAnimator->CurrentState(), "Close");
    ASSERT_TRUE(UiDriver::Click(kNext));
    ASSERT_TRUE(host.RunUntil([] { return Lesson()->imageAnimator->GetBool("Show"); }, 5));
    EXPECT_EQ(Lesson()->cameraAnimator->CurrentState(), "Wide") << "the card comes in on the wide view";
    WaitUntilArmed();
    EXPECT_EQ(journal->Count(phonic), said) << "the replay's phonic never played";
    EXPECT_EQ(journal->Count("word"), 1u);
}

// The grown-ups' way out, tried as a family would: the back key opens the gate and closes it again,
// a wrong year keeps the lesson, and the home button with a right year leaves for the title while
// the child holds the button; the clip being said, and everything before it, is kept.
TEST_F(LessonTest, TheWayOutIsThroughTheGateAndKeepsWhatWasRecorded) {
    StartLesson();
    ASSERT_EQ(PlayPhonic(), std::vector<Outcome>{Outcome::MovedOn});
    const int score = UserManager::CurrentUser()->TotalScore();
    ASSERT_GT(score, 0);

    UiDriver::PressKey(host::Key::Escape);
    host.RunFrames(2);
    ASSERT_TRUE(UiDriver::IsVisible(std::string(ParentGatePanel::CanvasName) + "/Panel"));
    EXPECT_EQ(host::GameClock::TimeScale(), 0) << "the lesson waits while the gate is open";
    UiDriver::PressKey(host::Key::Escape);
    host.RunFrames(2);
    EXPECT_FALSE(UiDriver::IsVisible(std::string(ParentGatePanel::CanvasName) + "/Panel"));

    PressNext();
    WaitUntilArmed();
    ASSERT_TRUE(UiDriver::Click(kHome));
    for (char digit : std::string("2020")) ASSERT_TRUE(UiDriver::Click(kGateKeys + digit));
    host.RunSeconds(3);
    EXPECT_EQ(host::SceneManager::ActiveSceneName(), "Phonics") << "a child's year leads nowhere";

    ASSERT_TRUE(UiDriver::Press(kRecord));
    Mic().SpeakWav(CurrentWordClip());
    host.RunSeconds(1.5);
    ASSERT_TRUE(UiDriver::Click(kHome));
    for (char digit : std::string("1980")) ASSERT_TRUE(UiDriver::Click(kGateKeys + digit));
    ASSERT_TRUE(RunUntilScene("Title", 10));
    const auto profile = StoredProfile();
    EXPECT_EQ(profile.at("audioLocations").size(), 2u) << "both words' recordings";
    for (const auto& [key, address] : profile.at("audioLocations").items()) {
        EXPECT_TRUE(fs::exists(host::Paths::ResolveInDataDir(address.get<std::string>()))) << key;
    }
    EXPECT_EQ(EventCount("AudioSubmitted"), 2u);
    ASSERT_TRUE(host.RunUntilReal([] { return KrelbyLabs::KYCommunicationsManager::Instance().Queue().empty(); }, 20));
    host.RunFrames(2);
    EXPECT_GT(UserManager::CurrentUser()->TotalScore(), score) << "the last word's score came after leaving";
}

// While held, a ring round the record button shows and swells with the voice, and Zibbo listens
// until the button is let go, not only until the voice begins.
TEST_F(LessonTest, TheHeldRecordButtonShowsTheVoiceAndZibboListensUntilRelease) {
    PhonicsScene& lesson = StartLesson();
    PressNext();
    WaitUntilArmed();
    host::HostObject* button = host::HostObject::Find("LessonCanvas")->FindChild("LessonArea/Board/RecordButton");
    auto* level = button->GetComponent<RecordingLevel>();
    ASSERT_TRUE(level && level->ring);
    EXPECT_EQ(level->ring->color.a, 0) << "no ring before the press";
    auto listening = [] { return ZibboAnimationManager::instance->animator->GetBool("listen"); };

    ASSERT_TRUE(UiDriver::Press(kRecord));
    host.RunSeconds(0.4);
    EXPECT_EQ(level->ring->color.a, 1);
    const float quiet = level->ring->Rect().localScale.x;
    Mic().SpeakWav(CurrentWordClip());
    float loudest = quiet;
    host.RunUntil(
        [&] {
            loudest = std::max(loudest, level->ring->Rect().localScale.x);
            return Mic().PendingSpeechSeconds() <= 0;
        },
        10);
    EXPECT_GT(loudest, quiet + 0.05f) << "the ring swells with the voice";
    EXPECT_TRUE(listening()) << "Zibbo still listens after the voice began";
    host.RunSeconds(0.5);
    EXPECT_TRUE(listening());
    ASSERT_TRUE(UiDriver::Release(kRecord));
    host.RunFrames(2);
    EXPECT_FALSE(listening());
    EXPECT_FALSE(lesson.IsRecording());
    EXPECT_EQ(level->ring->color.a, 0);
}

// "oo" and "ooo" share their letters: the long sound carries a bar under them as well as italics,
// on the progress row and on the phonic card, so a child who cannot read yet sees two cues.
TEST_F(LessonTest, TheLongOoIsMarkedUnderItsLettersWhereverItIsShown) {
    PhonicsScene& lesson = StartLesson(SetId::zwngvooooo);
    const auto& set = *PhonicsIntro::currentSet;
    host.RunFrames(2);
    ASSERT_EQ(lesson.progressLabels.size(), Set::Size);
    size_t marked = 0;
    for (size_t i = 0; i < Set::Size; ++i) {
        const auto* phonic = ContentManager::Instance()->GetPhonic(set.phonics[i]);
        const host::Text& label = *lesson.progressLabels[i];
        EXPECT_EQ(label.underline, phonic->name == "ooo") << phonic->name;
        EXPECT_EQ(label.IsItalic(), phonic->name == "ooo") << phonic->name;
        marked += label.underline;
    }
    EXPECT_EQ(marked, 1u);
    for (size_t i = 0; i < Set::Size && !HasFailure(); ++i) {
        ASSERT_TRUE(host.RunUntil([] { return UiDriver::IsVisible(kNext); }, 60));
        const auto* phonic = ContentManager::Instance()->GetPhonic(set.phonics[i]);
        EXPECT_EQ(lesson.phonicLabel->underline, phonic->name == "ooo") << phonic->name << " on the card";
        if (i + 1 < Set::Size) {
            ASSERT_TRUE(UiDriver::Click(kNext));
            WaitUntilArmed();
            Say(CurrentWordClip());
            ASSERT_NE(AwaitFeedback(), Outcome::Stuck);
            if (Lesson()->PhonicIndex() == static_cast<int>(i)) {
                Say(CurrentWordClip());
                ASSERT_NE(AwaitFeedback(), Outcome::Stuck);
            }
        }
    }
}

}  // namespace
