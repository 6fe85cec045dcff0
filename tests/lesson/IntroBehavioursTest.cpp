/*
 * Drives the screens around a lesson on a headless host: the intro's sound effects, the choice of
 * the next set, the final congratulations and the buttons that change scene. The fixture builds
 * the shared managers and a profile, then each test adds the component it needs and runs a frame
 * so that it can start. Results are read from the audio source, the stored preferences, the
 * analytics sink or the active scene.
 */
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "accounts/UserManager.h"
#include "host/audio/AudioSource.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/core/SceneManager.h"
#include "host/ui/Canvas.h"
#include "host/ui/Toggle.h"
#include "host/ui/UiFactory.h"
#include "host/util/Analytics.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "host/util/Random.h"
#include "lesson/intro/Congratulations.h"
#include "lesson/intro/LoadNextScene.h"
#include "lesson/intro/NextSetToggle.h"
#include "lesson/intro/PhonicsIntro.h"
#include "support/TempDir.h"
#include "ui/SceneLoader.h"
#include "ui/SwipeManager.h"

namespace {

// Fresh data, a scene loader and a back-key watcher, and one profile, "Mia", on set satipn.
class IntroBehaviours : public ::testing::Test {
  protected:
    // The order matters: the data folder is set before the preferences are reloaded from it, and
    // the user state is reset before the first profile is added. The seed makes the random draws
    // the same in each run.
    IntroBehaviours() {
        host::Paths::SetDataDir(dir.Path() + "/data");
        host::Prefs::Reload();
        UserManager::ResetState();
        host::Random::Seed(3);
        host::HostObject::Create("SceneLoader").AddComponent<SceneLoader>();
        host::HostObject::Create("SwipeManager").AddComponent<SwipeManager>();
        // The scenes are registered with empty builders, because the tests look at which one is
        // active and not at what it holds.
        for (const char* scene : {"Title", "Gallery 2", "Reading", "Listen"}) host::SceneManager::Register(scene, [] {});
        UserManager::Instance();
        UserManager::AddUser("Mia", "");
        UserManager::CurrentUser()->SetCurrentSet(SetId::satipn);
    }
    // The user state is static and outlives the fixture, so it is reset for the next test.
    ~IntroBehaviours() override { UserManager::ResetState(); }

    // Until `scene` is shown and the fade into it is over.
    bool RunUntilScene(const std::string& scene) {
        // Waiting for the name alone would return while the fade is still running, and the next
        // step would then start in the middle of it. The result is false if the limit of 3 passes
        // first.
        return host.RunUntil(
            [&] { return host::SceneManager::ActiveSceneName() == scene && !SceneLoader::instance->IsFading(); }, 3);
    }
    // Reads the preferences rather than the live profile, which shows that a change was saved.
    // Index 0 is Mia, the one profile added.
    static std::string StoredCurrentSet() {
        return nlohmann::json::parse(host::Prefs::GetString(UserManager::UsersKey))[0]["currentSet"];
    }

    // Declared before the host, so the folder exists before the host is built and is removed after
    // the host is gone.
    zibbo::testsupport::TempDir dir{"zibbo-intro", zibbo::testsupport::TempEnvironment::Redirect};
    host::HeadlessHost host;
};

TEST_F(IntroBehaviours, ASoundEffectIsOneOfTheFirstThreeAndAnEmptyListPlaysNothing) {
    auto& object = host::HostObject::Create("Frame");
    auto& source = object.AddComponent<host::AudioSource>();
    auto& intro = object.AddComponent<PhonicsIntro>();
    intro.isIntro = false;  // nothing to load: only the sound effects are under test
    intro.PlaySFX();
    EXPECT_FALSE(source.IsPlaying()) << "before the start there is no source yet";
    host.RunFrames(1);
    // The source is there by now, but the list is still empty, so this call must do nothing rather
    // than pick from it.
    intro.PlaySFX();
    EXPECT_FALSE(source.IsPlaying());
    for (int i = 0; i < 5; ++i)
        intro.sfx.push_back(host::AudioClip::FromSamples("sfx" + std::to_string(i), std::vector<float>(800, 0.1f), 1, 16000));
    // Five clips are listed and three may be heard. An even draw gives each about 100 of the 300
    // plays, so a floor of 60 leaves room for chance while still catching a lopsided choice.
    std::map<std::string, int> played;
    for (int i = 0; i < 300; ++i) {
        intro.PlaySFX();
        ASSERT_TRUE(source.IsPlaying());
        ++played[source.Clip()->Name()];
    }
    EXPECT_EQ(played.size(), 3u);
    for (const char* name : {"sfx0", "sfx1", "sfx2"}) EXPECT_GT(played[name], 60) << name;
}

TEST_F(IntroBehaviours, ChoosingASetChangesTheNextLessonAtOnceAndSavesIt) {
    auto& canvas = host::UiFactory::CreateCanvas("Choice");
    std::map<SetId, NextSetToggle*> choices;
    for (SetId id : {SetId::satipn, SetId::ckehrmd, SetId::goulfb}) {
        host::Toggle& toggle = host::UiFactory::CreateToggle(canvas.Object(), std::to_string(static_cast<int>(id)), "");
        auto& choice = toggle.Object().AddComponent<NextSetToggle>();
        choice.setId = static_cast<int>(id);
        choices[id] = &choice;
    }
    // The toggles take their state from the profile when they start, which needs this frame.
    host.RunFrames(1);
    EXPECT_TRUE(choices[SetId::satipn]->toggle->IsOn()) << "the profile's set is chosen when the screen opens";
    EXPECT_FALSE(choices[SetId::goulfb]->toggle->IsOn());

    choices[SetId::goulfb]->OnToggleSelected();
    EXPECT_EQ(UserManager::CurrentUser()->CurrentSet(), SetId::goulfb);
    // The set is stored as text holding the enum's number, here 4 for goulfb.
    EXPECT_EQ(StoredCurrentSet(), "4");
    // The earlier choice must have been switched off as well, so that one toggle is left on.
    for (auto [id, choice] : choices) EXPECT_EQ(choice->toggle->IsOn(), id == SetId::goulfb) << static_cast<int>(id);
}

TEST_F(IntroBehaviours, CongratulationsReportsGivesTheGoodbyeAndGoesHome) {
    std::vector<std::string> events;
    // The sink refers to the local events list, so it has to be removed before the test returns.
    host::Analytics::SetSink([&](const std::string& name, const nlohmann::json&) { events.push_back(name); });
    auto& object = host::HostObject::Create("Zibbo");
    auto& voice = object.AddComponent<host::AudioSource>();
    auto& congratulations = object.AddComponent<Congratulations>();
    congratulations.byebye = host::AudioClip::FromSamples("byebye", std::vector<float>(1600, 0.1f), 1, 16000);
    host.RunFrames(1);
    EXPECT_EQ(events, std::vector<std::string>{"AllSetsCompleted"});
    // Called by hand here in place of the animation; it puts the goodbye clip on the source
    // without starting it.
    congratulations.SetClip();
    EXPECT_EQ(voice.Clip(), congratulations.byebye);
    EXPECT_FALSE(voice.IsPlaying()) << "the scene's animation plays it";
    congratulations.ToTitleScreen();
    EXPECT_TRUE(RunUntilScene("Title"));
    host::Analytics::SetSink(nullptr);
}

// One button to try: the scene it is pressed in, the method it calls and the scene that must
// follow. The method is held as a member pointer, so one loop can press them all.
struct ButtonRow {
    const char* scene;
    void (LoadNextScene::*press)();
    const char* next;
};

TEST_F(IntroBehaviours, SceneButtonsLeadWhereTheySay) {
    const ButtonRow rows[] = {{"Listen", &LoadNextScene::HomeButton, "Title"},
                              {"Listen", &LoadNextScene::SkipButton, "Gallery 2"},
                              {"Listen", &LoadNextScene::ReadingButton, "Reading"}};
    for (const auto& [scene, press, next] : rows) {
        // Each row starts from a freshly loaded scene, since the row before has left it for
        // another.
        host::SceneManager::LoadScene(scene);
        host.RunFrames(1);
        auto& buttons = host::HostObject::Create("Buttons").AddComponent<LoadNextScene>();
        (buttons.*press)();
        EXPECT_TRUE(RunUntilScene(next)) << next;
    }
}

TEST_F(IntroBehaviours, TheBackKeyGoesHomeOnlyInTheGalleryAndReadingScenes) {
    for (const auto& [scene, home] : std::vector<std::pair<std::string, bool>>{{"Listen", false}, {"Gallery 2", true}}) {
        host::SceneManager::LoadScene(scene);
        host.RunFrames(1);
        host::HostObject::Create("Buttons").AddComponent<LoadNextScene>();
        // Raises the watcher's event directly, so no key press has to be simulated.
        SwipeManager::OnReturnButtonDetected.Invoke();
        // For "Listen" the expected result is false, so this waits out the full limit to show that
        // Title never comes.
        EXPECT_EQ(RunUntilScene("Title"), home) << scene;
    }
}

}  // namespace
