// The lesson frame as a child walks it, in one process: the title's Play, the intro dealing words from
// the local services, the lesson and reward stand-ins, the outro completing the set, listen back.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "PlaceholderTitle.h"
#include "accounts/UserManager.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/SceneManager.h"
#include "host/net/Network.h"
#include "host/ui/UiDriver.h"
#include "host/util/BuildSettings.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "lesson/intro/PhonicsIntro.h"
#include "scenes/Scenes.h"
#include "support/LocalServices.h"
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
        host::Network::SetForcedReachability(host::NetworkReachability::ViaLocalArea);
        PlaceholderTitle::Register();
        Scenes::Register();
    }
    ~JourneyTest() override {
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

    zibbo::testsupport::TempDir dir{"zibbo-journey", zibbo::testsupport::TempEnvironment::Redirect};
    zibbo::testsupport::LocalServices services;
    host::HeadlessHost host;
};

TEST_F(JourneyTest, PlayLeadsThroughTheIntroLessonRewardAndOutroToListen) {
    host::SceneManager::LoadScene(PlaceholderTitle::SceneName);
    host.RunFrames(2);
    ASSERT_TRUE(host::UiDriver::Click("TitleCanvas/Column/Play"));
    ASSERT_TRUE(Reach("PhonicsIntro"));
    const auto child = UserManager::CurrentUser();
    ASSERT_TRUE(child) << "Play made a first profile";
    EXPECT_EQ(child->UserName(), PlaceholderTitle::FirstProfileName);
    const SetId set = child->CurrentSet();

    ASSERT_TRUE(Reach("Phonics"));
    ASSERT_TRUE(PhonicsIntro::currentSet && PhonicsIntro::currentSet->WordsLoaded());
    EXPECT_EQ(PhonicsIntro::currentSet->id, set);
    ASSERT_TRUE(host::UiDriver::Click("PlaceholderCanvas/Next"));
    ASSERT_TRUE(Reach("FunnyFaces"));
    ASSERT_TRUE(host::UiDriver::Click("PlaceholderCanvas/Next"));
    ASSERT_TRUE(Reach("PhonicsOutro"));
    ASSERT_TRUE(Reach("Listen"));
    EXPECT_EQ(child->completedSets, set);
    EXPECT_NE(child->CurrentSet(), set) << "the next lesson has another set";
    const std::string done = "ListenCanvas/Screen/Gallery/Sets/Set" + std::to_string(static_cast<int>(set));
    ASSERT_TRUE(host::UiDriver::Click(done)) << "the set just finished opens";
    host.RunSeconds(0.5);
    host::UiDriver::PressKey(host::Key::Escape);
    host.RunSeconds(0.5);
    ASSERT_TRUE(host::UiDriver::Click("ListenCanvas/Screen/Gallery/Next"));
    EXPECT_TRUE(Reach("PhonicsIntro"));
}

}  // namespace
