// The lesson from its intro to the reward game while one of the services it talks to fails in one
// way: answers 500, never answers, or sends a broken body. Whatever fails, no frame freezes, the
// child is carried on to the reward, and no recording is lost; a kept upload goes once the
// service is well again.
#include <chrono>
#include <filesystem>

#include "LessonTest.h"
#include "assessment/KYFileManager.h"
#include "host/core/GameClock.h"
#include "support/FaultyProxy.h"
#include "support/SpeechFixture.h"

namespace {

namespace fs = std::filesystem;
using zibbo::testsupport::FaultyProxy;
using zibbo::testsupport::SpeechFixture;
using Fault = FaultyProxy::Fault;

struct FaultCase {
    const char* name;
    const char* path;  // the requests whose path starts so get the fault
    Fault fault;
};

// Requests time out after this long here, so that a row of stalled uploads ends in seconds.
constexpr int kRequestTimeout = 3;
// A frame this long is a frozen app whatever the machine's load (a busy disk has been seen to hold a
// durable save for over a second): a request waited for on the frame would sit out a whole
// time-out. The frame-time goal itself is measured in bench/.
constexpr double kFrozenFrame = 2.0;

// The longest frame, leaving out those that load a scene (they run under a fade) and those that
// write a recording (their wait is the disk's, the same with or without a fault).
class FrameWatch {
  public:
    explicit FrameWatch(host::HeadlessHost& host) : host(host) {
        saved = KrelbyLabs::KYFileManager::OnFileSaved.Listen([this](const std::string&) { wrote = true; });
        host.WatchFrames([this](double seconds) { Note(seconds); });
    }
    ~FrameWatch() { host.WatchFrames(nullptr); }
    double Longest() const { return longest; }
    const std::string& Where() const { return where; }

  private:
    void Note(double seconds) {
        const std::string scene = host::SceneManager::ActiveSceneName();
        if (scene == lastScene && !wrote && seconds > longest) {
            longest = seconds;
            where = scene + " at " + std::to_string(host::GameClock::Time()) + " s";
        }
        lastScene = scene;
        wrote = false;
    }

    host::HeadlessHost& host;
    host::Subscription saved;
    bool wrote = false;
    std::string lastScene;
    double longest = 0;
    std::string where;
};

class Faults : public LessonTest, public ::testing::WithParamInterface<FaultCase> {
  protected:
    Faults() {
        KrelbyLabs::KYSettings::SetRequestTimeout(kRequestTimeout);
        ContentManager::Instance()->wordsURL = proxy.BaseUrl() + "words/content";
        host::BuildSettings::Set("makerUrl", proxy.BaseUrl() + "quorvel/");
        UseAssessmentService(proxy.BaseUrl() + "v1/");
        proxy.Set(GetParam().path, GetParam().fault);
    }

    // Each word the intro dealt, said back while the record button is held, until the reward game.
    void SayEveryWord() {
        while (Lesson() && Lesson()->PhonicIndex() < Set::Size && !HasFailure()) {
            PressNext();
            Outcome outcome;
            do {
                WaitUntilArmed();
                const auto& word = PhonicsIntro::currentSet->words[static_cast<size_t>(Lesson()->PhonicIndex())];
                ASSERT_TRUE(host::UiDriver::Press(kRecord));
                Mic().Speak(SpeechFixture::ToFloat(SpeechFixture::Spoken(word->Text())), 16000);
                host.RunUntil([&] { return Mic().PendingSpeechSeconds() <= 0; }, 30);
                host.RunSeconds(0.4);
                ASSERT_TRUE(host::UiDriver::Release(kRecord));
                outcome = AwaitFeedback();
                ASSERT_NE(outcome, Outcome::Stuck) << "phonic " << Lesson()->PhonicIndex();
            } while (outcome == Outcome::Retry && !HasFailure());
        }
    }

    FaultyProxy proxy{services->Port(), std::chrono::seconds(30)};
};

TEST_P(Faults, LeaveTheLessonGoingAndLoseNoRecording) {
    FrameWatch frames(host);
    Load("PhonicsIntro");
    ASSERT_TRUE(host.RunUntilReal([] { return host::SceneManager::ActiveSceneName() == "Phonics"; }, 60))
        << "the intro never led to the lesson";
    ASSERT_TRUE(PhonicsIntro::currentSet && PhonicsIntro::currentSet->WordsLoaded());
    SayEveryWord();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(host.RunUntilReal([] { return host::SceneManager::ActiveSceneName() == "FunnyFaces"; }, 60))
        << host::SceneManager::ActiveSceneName();
    EXPECT_GT(proxy.Faulted(), 0) << "the fault was never met";
    EXPECT_LT(frames.Longest(), kFrozenFrame) << "a frame froze in " << frames.Where();

    const auto profile = StoredProfile();
    for (const auto& [key, address] : profile.at("audioLocations").items()) {
        EXPECT_TRUE(fs::exists(host::Paths::ResolveInDataDir(address.get<std::string>()))) << key;
    }
    EXPECT_EQ(profile.at("audioLocations").size(), Set::Size) << "a recording of each word";

    proxy.Set("", Fault::None);
    KrelbyLabs::KYCommunicationsManager::RetryUploadsNow();
    EXPECT_TRUE(host.RunUntilReal([] { return KrelbyLabs::KYCommunicationsManager::Instance().Queue().empty(); }, 60))
        << "kept uploads never went once the service was well";
}

INSTANTIATE_TEST_SUITE_P(
    Services, Faults,
    ::testing::Values(FaultCase{"WordListServerError", "/words/content", Fault::ServerError},
                      FaultCase{"WordListStall", "/words/content", Fault::Stall},
                      FaultCase{"WordListGarbage", "/words/content", Fault::Garbage},
                      FaultCase{"PicturesServerError", "/pictures/", Fault::ServerError},
                      FaultCase{"PicturesStall", "/pictures/", Fault::Stall},
                      FaultCase{"PicturesGarbage", "/pictures/", Fault::Garbage},
                      FaultCase{"SpeechServerError", "/quorvel/tts", Fault::ServerError},
                      FaultCase{"SpeechStall", "/quorvel/tts", Fault::Stall},
                      FaultCase{"SpeechGarbage", "/quorvel/tts", Fault::Garbage},
                      FaultCase{"UploadServerError", "/v1/speech/verification", Fault::ServerError},
                      FaultCase{"UploadStall", "/v1/speech/verification", Fault::Stall},
                      FaultCase{"UploadGarbage", "/v1/speech/verification", Fault::Garbage}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
