// The whole app's journey in one process against the real local services, played through the
// widgets as a child does: the title's Play, the intro dealing words from the services, the set
// said back word by word into the scripted microphone and scored by the local scorer, the reward
// game, the outro, listen back of the finished set, and the app started again.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "FacesPlay.h"
#include "LessonTest.h"
#include "assessment/KYCommunicationsManager.h"
#include "host/core/GameClock.h"
#include "lesson/listen/ListenBack.h"
#include "promotion/AppstoreHandler.h"
#include "promotion/InterstitialAdManager.h"
#include "promotion/RatingPopUPManager.h"
#include "scenes/SplashScene.h"
#include "scenes/TitleScene.h"
#include "settings/AppIdentity.h"
#include "accounts/SignInRequests.h"
#include "support/LoopbackOnlyNetwork.h"
#include "support/SpeechFixture.h"
#include "ui/SceneLoader.h"

namespace {

namespace fs = std::filesystem;
using host::UiDriver;
using KrelbyLabs::KYCommunicationsManager;
using zibbo::testsupport::SpeechFixture;

class JourneyTest : public LessonTest {
  protected:
    JourneyTest() {
        host::BuildSettings::Set("assessmentUrl", services->AssessmentUrl());
        host::BuildSettings::Set("adsUrl", services->BaseUrl() + "ads/list");
        AppIdentity::SetAppId(services->Settings().appId);
    }
    ~JourneyTest() override { AppIdentity::SetAppId(""); }

    // Served words have no packaged clip: the child says them in espeak's voice.
    std::string SpokenWord() override {
        const std::string text = CurrentWord()->Text();
        const std::string wav = dir.Path() + "/said-" + text + ".wav";
        if (!fs::exists(wav)) {
            EXPECT_TRUE(SpeechFixture::WriteWav(wav, SpeechFixture::Spoken(text))) << text;
        }
        return wav;
    }

    // Until `scene` is shown, its behaviours started and its fade over, so that its controls take presses.
    bool Reach(const std::string& scene, double realSeconds = 60) {
        const bool reached = host.RunUntilReal(
            [&] { return host::SceneManager::ActiveSceneName() == scene && !SceneLoader::instance->IsFading(); },
            realSeconds);
        host.RunFrames(1);
        return reached;
    }
    void Click(const std::string& path) {
        const auto clicked = UiDriver::Click(path);
        ASSERT_TRUE(clicked) << path << ": " << clicked.reason;
        host.RunFrames(1);
    }
    void Type(const std::string& path, const std::string& text) {
        const auto typed = UiDriver::Type(path, text);
        ASSERT_TRUE(typed) << path << ": " << typed.reason;
        host.RunFrames(1);
    }

    // From the title's Play to the lesson, its six words dealt by the word service.
    void PlayFromTheTitle() {
        ASSERT_TRUE(Reach(TitleScene::Name));
        Click("TitleCanvas/Column/Play");
        ASSERT_TRUE(Reach("PhonicsIntro"));
        ASSERT_TRUE(Reach("Phonics"));
        ASSERT_TRUE(PhonicsIntro::currentSet && PhonicsIntro::currentSet->WordsLoaded());
        for (const auto& word : PhonicsIntro::currentSet->words) {
            ASSERT_TRUE(word);
            EXPECT_FALSE(word->Audio()) << word->Text() << " is a packaged word, not one the service dealt";
        }
    }
    // The reward game played to its end, then the outro completes the set and opens listen back.
    void PlayTheRewardAndOutro() {
        ASSERT_TRUE(Reach("FunnyFaces"));
        FacesPlay::TakeBothPhotos(host, *host::HostObject::FindObjectsOfType<FunnyFaces>().front());
        Click(FacesPlay::Next);
        ASSERT_TRUE(Reach("PhonicsOutro"));
        ASSERT_TRUE(Reach("Listen"));
    }
    // Opens the finished set on listen back: each of its six words has its recording.
    void ListenBackTo(SetId set) {
        Click("ListenCanvas/Screen/Gallery/Sets/Set" + std::to_string(static_cast<int>(set)));
        host.RunSeconds(0.5);
        auto* screen = host::HostObject::FindObjectsOfType<ListenBack>().front();
        ASSERT_TRUE(screen->playbackPanelLoaded);
        for (int i = 0; i < 6; ++i) EXPECT_FALSE(screen->IsMissing(i)) << "word " << i;
    }
    // Every phonic of the finished set has its clip in the stored profile and on disk.
    static void ExpectEveryClipKept(const SetPtr& set) {
        const auto clips = StoredProfile().at("audioLocations");
        for (const auto& id : set->phonics) {
            const std::string phonic = ContentManager::Instance()->GetPhonic(id)->name;
            ASSERT_TRUE(clips.contains(phonic + "_word")) << phonic;
            EXPECT_TRUE(fs::exists(host::Paths::ResolveInDataDir(clips.at(phonic + "_word").get<std::string>())))
                << phonic;
        }
    }
    // Every event of the run, read whole, names none of the family's own: no child's name, no
    // e-mail, token, device id or key, and no recording.
    static void ExpectNothingPrivateInTheAnalytics() {
        std::string events;
        ASSERT_TRUE(host::Paths::ReadFile(host::Paths::DataDir() / host::Analytics::FileName, events));
        for (const char* name : {"CompletedSet", "AudioSubmitted", "TimeInScene"}) {
            EXPECT_NE(events.find(std::string("\"") + name + "\""), std::string::npos) << name << " was sent";
        }
        std::vector<std::string> secrets = {"@", ".wav", "file://", host::Paths::DataDir().string(),
                                            KrelbyLabs::KYSettings::DeviceId()};
        if (!KrelbyLabs::KYSettings::AppKey().empty()) secrets.push_back(KrelbyLabs::KYSettings::AppKey());
        for (const auto& user : UserManager::Users()) {
            secrets.push_back(user->UserName());
            if (!user->UserToken().empty()) secrets.push_back(user->UserToken());
        }
        if (!UserManager::SessionToken().empty()) secrets.push_back(UserManager::SessionToken());
        for (const auto& secret : secrets) {
            ASSERT_FALSE(secret.empty());
            EXPECT_EQ(events.find(secret), std::string::npos) << secret << " in " << events;
        }
    }
    static std::vector<KrelbyLabs::QueueEntry> Queue() { return KYCommunicationsManager::Instance().Queue(); }

    const std::string Flow = "SplashCanvas/SignIn/";
    const std::string Panel = Flow + "AccountPanel/";

    // The first scene in its panel layout from an empty data folder, until the panel shows.
    void StartFromAnEmptyDataFolder() {
        host::Prefs::DeleteAll();
        host::Prefs::Save();
        SplashScene::SetLayout(SplashScene::Layout::Panels);
        Restart(SplashScene::Name);
        ASSERT_TRUE(UserManager::Users().empty()) << "the data folder starts empty";
        ASSERT_TRUE(host.RunUntilReal([&] { return UiDriver::IsVisible(Panel + "CreateAccountTab"); }, 30));
    }
    void CreateAccount(const std::string& email) {
        Click(Panel + "CreateAccountTab");
        Type(Panel + "EmailRow/EmailField", email);
        Type(Panel + "PasswordRow/PasswordField", "Daisy-chain-42");
        Type(Panel + "RepeatPasswordRow/RepeatPasswordField", "Daisy-chain-42");
        Click(Panel + "Submit");
    }
    // Sam, on the new-child form once it shows.
    void AddTheFirstChild() {
        ASSERT_TRUE(host.RunUntilReal([&] { return UiDriver::IsVisible(Flow + "NewChildPanel"); }, 30));
        Type(Flow + "NewChildPanel/ChildNameRow/ChildNameField", "Sam");
        Click(Flow + "NewChildPanel/Age");
        Click("SplashCanvas/AgeList/Viewport/Content/Option3");
        Click(Flow + "NewChildPanel/AddChild");
    }

    // The services as the app starts its own: a family made there consents at once. Every address
    // points at them and online means they answer, as in the app; nothing is forced.
    void UseTheAppsOwnServices() {
        zibbo::testsupport::LocalServices::Options options;
        options.consentAtOnce = true;
        services.emplace(options);
        for (const auto& [key, address] : {std::pair{"assessmentUrl", services->AssessmentUrl()},
                                           {"makerUrl", services->MakerUrl()},
                                           {"wordContentUrl", services->BaseUrl() + "words/content"},
                                           {"adsUrl", services->BaseUrl() + "ads/list"}}) {
            host::BuildSettings::Set(key, address);
        }
        UseAssessmentService(services->AssessmentUrl());
        host::Network::SetServiceHosts({services->BaseUrl()});
        host::Network::SetForcedReachability(std::nullopt);
    }
};

// A second child chosen on the title plays the set through; at listen back the rating prompt and
// back at the title an advert come and go when closed; the analytics name nobody.
TEST_F(JourneyTest, AChosenChildPlaysThroughTheIntroLessonRewardAndOutroToListenAndHome) {
    UserManager::AddUser("Leo", "");
    Restart(TitleScene::Name);
    ASSERT_TRUE(Reach(TitleScene::Name));
    Click("TitleCanvas/Column/UserButton");
    Click("TitleCanvas/Column/UserList/List/Viewport/Content/User1");
    PlayFromTheTitle();
    const auto child = UserManager::CurrentUser();
    ASSERT_EQ(child->UserName(), "Leo");
    const SetId set = child->CurrentSet();
    EXPECT_EQ(PhonicsIntro::currentSet->id, set);
    FinishSet();
    PlayTheRewardAndOutro();
    // Between sets the rating prompt is due (this run has no start delay) and goes when closed.
    InterstitialAdManager::instance->secondSinceStartTime = 0;
    RatingPopUPManager::instance->secondsFromStartTime = 0;
    ASSERT_TRUE(host.RunUntilReal([] { return AppstoreHandler::Instance()->IsPanelOpen(); }, 10));
    Click("Rating/Panel/Card/NotNow");
    EXPECT_EQ(host::GameClock::TimeScale(), 1);
    EXPECT_EQ(child->completedSets, set);
    EXPECT_NE(child->CurrentSet(), set) << "the next lesson has another set";
    ListenBackTo(set);
    host::UiDriver::PressKey(host::Key::Escape);
    host.RunSeconds(0.5);
    // Two minutes on, back at the title: the prompt's interval holds, an advert's has passed.
    child->lastTimeShown = User::LocalNow() - std::chrono::minutes(2);
    Click("ListenCanvas/Screen/Gallery/Home");
    ASSERT_TRUE(Reach(TitleScene::Name));
    ASSERT_TRUE(host.RunUntilReal([] { return InterstitialAdManager::IsShowing(); }, 10));
    EXPECT_FALSE(AppstoreHandler::Instance()->IsPanelOpen());
    Click("Advert/Panel/Close");
    EXPECT_TRUE(UiDriver::Expect("TitleCanvas/Column/UserButton", "Leo"));
    Click("TitleCanvas/Column/Play");
    EXPECT_TRUE(Reach("PhonicsIntro"));
    ExpectNothingPrivateInTheAnalytics();
}

// A family new to the app, from an empty data folder: the account made on the sign-in panel, its
// consent followed, the first child added, the title and a whole set. Started again, the family is
// signed in by itself and finds its child, score, finished set and recordings where it left them.
TEST_F(JourneyTest, ANewFamilySignsUpPlaysASetAndFindsItAllAfterARestart) {
    StartFromAnEmptyDataFolder();
    const std::string email = "new.family@example.org";
    CreateAccount(email);
    ASSERT_TRUE(host.RunUntilReal([&] { return UiDriver::IsVisible(Flow + "ConfirmationPanel"); }, 30));
    services->FollowConsentLink(email);
    Click(Flow + "ConfirmationPanel/OK");
    AddTheFirstChild();
    ASSERT_TRUE(Reach(TitleScene::Name));
    ASSERT_EQ(UserManager::Users().size(), 1u);
    ASSERT_FALSE(UserManager::CurrentUser()->UserToken().empty()) << "the child is known to the assessment service";

    PlayFromTheTitle();
    const auto set = PhonicsIntro::currentSet;
    FinishSet();
    PlayTheRewardAndOutro();
    const int score = UserManager::CurrentUser()->TotalScore();
    EXPECT_GT(score, 0) << "scored by the local scorer";
    ASSERT_TRUE(host.RunUntilReal([] { return Queue().empty(); }, 60));

    Restart(SplashScene::Name);
    ASSERT_TRUE(Reach(TitleScene::Name)) << "a family signed in before goes through by itself";
    const auto child = UserManager::CurrentUser();
    ASSERT_TRUE(child);
    EXPECT_EQ(child->UserName(), "Sam");
    EXPECT_EQ(child->TotalScore(), score);
    EXPECT_EQ(child->completedSets, set->id);
    ExpectEveryClipKept(set);
}

// The services go down after three words and come back on their address after the set: the lesson
// goes on (the words wait to be scored, nothing holds the app), every recording is kept on disk, in
// the profile and in the upload queue, across a restart too, and once they are back the queue
// empties and the waiting words' scores reach the child's.
// A family new to the app on a computer with no network at all, only loopback where the app's own
// services answer: it signs up there (the account is ready at once, no e-mail), adds its child, plays
// a set scored by the local scorer and listens back to it. Runs again in a network namespace of its
// own (root only).
TEST_F(JourneyTest, WithNoNetworkButLoopbackANewFamilySignsUpPlaysASetAndListensBack) {
    using zibbo::testsupport::LoopbackOnlyNetwork;
    if (!LoopbackOnlyNetwork::Inside()) {
        if (!LoopbackOnlyNetwork::Available()) GTEST_SKIP() << "making a network namespace needs root";
        std::string output;
        EXPECT_EQ(LoopbackOnlyNetwork::RunCurrentTestInside(output), 0)
            << output.substr(output.size() > 20000 ? output.size() - 20000 : 0);
        return;
    }
    UseTheAppsOwnServices();
    StartFromAnEmptyDataFolder();
    CreateAccount("offline.family@example.org");
    ASSERT_TRUE(host.RunUntilReal([&] { return UiDriver::IsVisible(Flow + "NewChildPanel"); }, 30));
    EXPECT_TRUE(UiDriver::Expect(Flow + "StatusText", SignInRequests::AccountReadyMessage)) << "no e-mail";
    AddTheFirstChild();

    PlayFromTheTitle();
    const auto set = PhonicsIntro::currentSet;
    FinishSet();
    PlayTheRewardAndOutro();
    EXPECT_GT(UserManager::CurrentUser()->TotalScore(), 0) << "scored by the local scorer";
    ListenBackTo(set->id);
    ExpectEveryClipKept(set);
    ASSERT_TRUE(host.RunUntilReal([] { return Queue().empty(); }, 60));
}

TEST_F(JourneyTest, WithTheServicesDownHalfwayTheSetGoesOnAndItsRecordingsWaitForThem) {
    Restart(TitleScene::Name);
    PlayFromTheTitle();
    const auto set = PhonicsIntro::currentSet;
    for (int i = 0; i < 3 && !HasFailure(); ++i) PlayPhonic();
    ASSERT_TRUE(host.RunUntilReal([] { return Queue().empty(); }, 60)) << "scored while the services ran";

    services->Stop();
    while (Lesson() && Lesson()->PhonicIndex() < Set::Size && !HasFailure()) {
        EXPECT_EQ(PlayPhonic(), std::vector<Outcome>{Outcome::MovedOn}) << "an unanswered word moves on";
        EXPECT_FALSE(UiDriver::IsVisible("NetworkCanvas/NoNetwork")) << "the route to the services is up";
        EXPECT_EQ(host::GameClock::TimeScale(), 1.0);
    }
    PlayTheRewardAndOutro();
    ListenBackTo(set->id);
    ExpectEveryClipKept(set);
    const auto waiting = Queue();
    ASSERT_GE(waiting.size(), 3u) << "each recording of the last three words waits";
    for (const auto& entry : waiting) EXPECT_TRUE(fs::exists(host::Paths::ResolveInDataDir(entry.path))) << entry.path;

    Restart(TitleScene::Name);
    ASSERT_EQ(Queue().size(), waiting.size()) << "the queue is kept across a restart";
    const int scoreBefore = UserManager::CurrentUser()->TotalScore();
    services->Resume();
    ASSERT_TRUE(host.RunUntilReal([] { return Queue().empty(); }, 120)) << Queue().size() << " still queued";
    host.RunFrames(2);
    EXPECT_GT(UserManager::CurrentUser()->TotalScore(), scoreBefore) << "the waiting words were scored";
    for (const auto& entry : waiting) {
        if (entry.deleteFileAfterUpload) {
            EXPECT_FALSE(fs::exists(host::Paths::ResolveInDataDir(entry.path))) << "sent and removed: " << entry.path;
        }
    }
    ExpectEveryClipKept(set);
}

}  // namespace
