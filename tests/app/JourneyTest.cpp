// The journey as a child walks it, in one process: a profile chosen on the title and its Play, the intro
// dealing words from the local services, the lesson (each word said back), the faces game, the
// outro completing the set, listen back and home again.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "accounts/UserManager.h"
#include "assessment/KYSettings.h"
#include "host/audio/Audio.h"
#include "host/audio/HeadlessAudioBackend.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/core/SceneManager.h"
#include "host/net/Network.h"
#include "host/ui/HoldButton.h"
#include "host/ui/UiDriver.h"
#include "host/ui/UiSystem.h"
#include "host/util/Analytics.h"
#include "host/util/BuildSettings.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "lesson/intro/PhonicsIntro.h"
#include "lesson/phonics/PhonicsScene.h"
#include "promotion/AppstoreHandler.h"
#include "promotion/InterstitialAdManager.h"
#include "promotion/RatingPopUPManager.h"
#include "scenes/Scenes.h"
#include "scenes/TitleScene.h"
#include "settings/AppIdentity.h"
#include "support/LocalServices.h"
#include "support/SpeechFixture.h"
#include "support/TempDir.h"
#include "ui/SceneLoader.h"

namespace {

class JourneyTest : public ::testing::Test {
  protected:
    JourneyTest() {
        host::Paths::SetDataDir(dir.Path() + "/data");
        host::Prefs::Reload();
        UserManager::ResetState();
        PhonicsIntro::currentSet = nullptr;
        host::BuildSettings::Set("wordContentUrl", services.BaseUrl() + "words/content");
        host::BuildSettings::Set("makerUrl", services.MakerUrl());
        host::BuildSettings::Set("assessmentUrl", services.AssessmentUrl());
        host::BuildSettings::Set("adsUrl", services.BaseUrl() + "ads/list");
        AppIdentity::SetAppId(services.Settings().appId);
        host::Network::SetForcedReachability(host::NetworkReachability::ViaLocalArea);
        Scenes::Register();
        UserManager::AddUser("Mia", "");
        UserManager::AddUser("Leo", "");
    }
    ~JourneyTest() override {
        AppIdentity::SetAppId("");
        host::Network::SetForcedReachability(std::nullopt);
        UserManager::ResetState();
        PhonicsIntro::currentSet = nullptr;
    }

    // Until `scene` is shown and its fade is over, so that its controls take presses.
    bool Reach(const std::string& scene, double realSeconds = 30) {
        return host.RunUntilReal(
            [&] { return host::SceneManager::ActiveSceneName() == scene && !SceneLoader::instance->IsFading(); },
            realSeconds);
    }

    // The lesson as the child plays it: Next after each phonic, and each word said back while the
    // record button is held (again after a retry), until the lesson moves on to its reward. The
    // first profile has no token at the service, so every word moves on after its retry.
    void SayEveryWord() {
        constexpr const char* next = "LessonCanvas/LessonArea/Board/Next";
        constexpr const char* record = "LessonCanvas/LessonArea/Board/RecordButton";
        auto armed = [&] {
            auto* button = host::UiSystem::Find(record);
            return host::UiDriver::IsVisible(record) && button->GetComponent<host::HoldButton>()->IsInteractable();
        };
        while (host::SceneManager::ActiveSceneName() == "Phonics" && !HasFailure()) {
            ASSERT_TRUE(host.RunUntilReal(
                [&] { return host::SceneManager::ActiveSceneName() != "Phonics" || host::UiDriver::IsVisible(next) || armed(); },
                60));
            if (host::UiDriver::IsVisible(next)) {
                ASSERT_TRUE(host::UiDriver::Click(next));
                host.RunFrames(1);
            } else if (armed()) {
                const auto* lesson = host::HostObject::FindObjectsOfType<PhonicsScene>().front();
                const auto& word = PhonicsIntro::currentSet->words[static_cast<size_t>(lesson->PhonicIndex())];
                using zibbo::testsupport::SpeechFixture;
                ASSERT_TRUE(host::UiDriver::Press(record));
                host::Audio::Headless()->Speak(SpeechFixture::ToFloat(SpeechFixture::Spoken(word->Text())), 16000);
                host.RunSeconds(1.6);
                ASSERT_TRUE(host::UiDriver::Release(record));
            }
        }
    }

    // Every event of the run, read whole, names none of the family's own: no child's name, no
    // e-mail, token, device id or key, and no recording.
    void ExpectNothingPrivateInTheAnalytics() {
        std::string events;
        ASSERT_TRUE(host::Paths::ReadFile(host::Paths::DataDir() / host::Analytics::FileName, events));
        for (const char* name : {"CompletedSet", "AudioSubmitted", "TimeInScene"}) {
            EXPECT_NE(events.find(std::string("\"") + name + "\""), std::string::npos) << name << " was sent";
        }
        std::vector<std::string> secrets = {"Mia", "Leo", "@", ".wav", "file://", host::Paths::DataDir().string(),
                                            KrelbyLabs::KYSettings::DeviceId()};
        if (!KrelbyLabs::KYSettings::AppKey().empty()) secrets.push_back(KrelbyLabs::KYSettings::AppKey());
        for (const auto& user : UserManager::Users()) {
            if (!user->UserToken().empty()) secrets.push_back(user->UserToken());
        }
        if (!UserManager::SessionToken().empty()) secrets.push_back(UserManager::SessionToken());
        for (const auto& secret : secrets) {
            ASSERT_FALSE(secret.empty());
            EXPECT_EQ(events.find(secret), std::string::npos) << secret << " in " << events;
        }
    }

    zibbo::testsupport::TempDir dir{"zibbo-journey", zibbo::testsupport::TempEnvironment::Redirect};
    zibbo::testsupport::LocalServices services;
    host::HeadlessHost host;
};

TEST_F(JourneyTest, AChosenChildPlaysThroughTheIntroLessonRewardAndOutroToListenAndHome) {
    host::SceneManager::LoadScene(TitleScene::Name);
    host.RunFrames(2);
    ASSERT_TRUE(host::UiDriver::Click("TitleCanvas/Column/UserButton"));
    ASSERT_TRUE(host::UiDriver::Click("TitleCanvas/Column/UserList/List/Viewport/Content/User1"));
    ASSERT_TRUE(host::UiDriver::Click("TitleCanvas/Column/Play"));
    ASSERT_TRUE(Reach("PhonicsIntro"));
    const auto child = UserManager::CurrentUser();
    ASSERT_EQ(child->UserName(), "Leo");
    const SetId set = child->CurrentSet();

    ASSERT_TRUE(Reach("Phonics"));
    ASSERT_TRUE(PhonicsIntro::currentSet && PhonicsIntro::currentSet->WordsLoaded());
    EXPECT_EQ(PhonicsIntro::currentSet->id, set);
    SayEveryWord();
    ASSERT_TRUE(Reach("FunnyFaces"));
    ASSERT_TRUE(host::UiDriver::Click("FunnyFacesCanvas/TopPanel/Next"));
    ASSERT_TRUE(Reach("PhonicsOutro"));
    ASSERT_TRUE(Reach("Listen"));
    // Between sets the rating prompt is due (this run has no start delay) and goes when closed.
    InterstitialAdManager::instance->secondSinceStartTime = 0;
    RatingPopUPManager::instance->secondsFromStartTime = 0;
    ASSERT_TRUE(host.RunUntilReal([] { return AppstoreHandler::Instance()->IsPanelOpen(); }, 10));
    ASSERT_TRUE(host::UiDriver::Click("Rating/Panel/Card/NotNow"));
    EXPECT_EQ(host::GameClock::TimeScale(), 1);
    EXPECT_EQ(child->completedSets, set);
    EXPECT_NE(child->CurrentSet(), set) << "the next lesson has another set";
    const std::string done = "ListenCanvas/Screen/Gallery/Sets/Set" + std::to_string(static_cast<int>(set));
    ASSERT_TRUE(host::UiDriver::Click(done)) << "the set just finished opens";
    host.RunSeconds(0.5);
    host::UiDriver::PressKey(host::Key::Escape);
    host.RunSeconds(0.5);
    // Two minutes on, back at the title: the prompt's interval holds, an advert's has passed.
    child->lastTimeShown = User::LocalNow() - std::chrono::minutes(2);
    ASSERT_TRUE(host::UiDriver::Click("ListenCanvas/Screen/Gallery/Home"));
    ASSERT_TRUE(Reach("Title"));
    ASSERT_TRUE(host.RunUntilReal([] { return InterstitialAdManager::IsShowing(); }, 10));
    EXPECT_FALSE(AppstoreHandler::Instance()->IsPanelOpen());
    ASSERT_TRUE(host::UiDriver::Click("Advert/Panel/Close"));
    EXPECT_TRUE(host::UiDriver::Expect("TitleCanvas/Column/UserButton", "Leo"));
    ASSERT_TRUE(host::UiDriver::Click("TitleCanvas/Column/Play"));
    EXPECT_TRUE(Reach("PhonicsIntro"));
    ExpectNothingPrivateInTheAnalytics();
}

}  // namespace
