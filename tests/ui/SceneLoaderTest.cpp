#include <gtest/gtest.h>

#include "host/backend/HeadlessHost.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/core/SceneManager.h"
#include "host/platform/Messenger.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiDriver.h"
#include "host/ui/UiFactory.h"
#include "ui/SceneLoader.h"

namespace {

// "First" carries the configured loader (with its overlay); "Second" brings a copy of it along,
// as a scene that also holds a loader does.
class SceneLoaderTest : public ::testing::Test {
  protected:
    SceneLoaderTest() {
        host::SceneManager::Register("First", [this] {
            ++builds["First"];
            CreateLoader();
        });
        host::SceneManager::Register("Second", [this] {
            ++builds["Second"];
            CreateLoader();
        });
        host::SceneManager::LoadScene("First");
        host.RunFrames(1);
        loader = SceneLoader::instance;
    }

    void CreateLoader() {
        auto& canvas = host::UiFactory::CreateCanvas("Fader");
        canvas.sortOrder = 100;
        auto& overlay = host::UiFactory::CreateImage(canvas.Object(), "FadeSprite", host::Color::Clear());
        overlay.Rect().Stretch();
        overlay.raycastTarget = false;
        canvas.Object().AddComponent<SceneLoader>().fadeSprite = &overlay;
    }

    // Runs until the loader's overlay is clear again after the scene changed; returns the game
    // times (from the fade's start) of the load and of the end.
    std::pair<double, double> MeasureFade(const std::string& scene) {
        const int before = builds[scene];
        const double start = host::GameClock::Time();
        loader->FadeToScene(scene, host::Color{1, 1, 1, 0.2f});
        double loadedAt = -1;
        for (int frame = 0; frame < 200; ++frame) {
            host.RunFrames(1);
            maxAlpha = std::max(maxAlpha, loader->fadeSprite->color.a);
            if (loadedAt < 0 && builds[scene] > before) loadedAt = host::GameClock::Time() - start;
            if (loadedAt >= 0 && loader->fadeSprite->color.a <= 0) return {loadedAt, host::GameClock::Time() - start};
        }
        return {loadedAt, -1};
    }

    host::HeadlessHost host;
    std::map<std::string, int> builds;
    SceneLoader* loader = nullptr;
    float maxAlpha = 0;
};

constexpr double kFrame = host::HeadlessHost::DefaultStep;

TEST_F(SceneLoaderTest, FadeTakesTwiceTheFadeTimeAroundTheLoad) {
    auto [loadedAt, endedAt] = MeasureFade("Second");
    EXPECT_NEAR(loadedAt, 0.6, 1.5 * kFrame);
    EXPECT_NEAR(endedAt, 1.2, 1.5 * kFrame);
    EXPECT_FLOAT_EQ(maxAlpha, 1.0f);  // the colour's own alpha is ignored
    EXPECT_EQ(loader->fadeSprite->color.r, 1.0f);
    EXPECT_EQ(host::SceneManager::ActiveSceneName(), "Second");
}

TEST_F(SceneLoaderTest, OverlayIsHalfwayAtHalfTheFadeOut) {
    loader->FadeToScene("Second", host::Color::White());
    host.RunSeconds(0.3 - kFrame);  // the first step happens when the fade starts
    EXPECT_NEAR(loader->fadeSprite->color.a, 0.5f, 0.03f);
}

// A double tap on a control that fades: the overlay takes the second tap, and a second fade asked
// for in code is ignored, so the scene is built once.
TEST_F(SceneLoaderTest, AFadeBlocksInputAndASecondFadeIsIgnored) {
    auto& canvas = host::UiFactory::CreateCanvas("Menu");
    auto& go = host::UiFactory::CreateButton(canvas.Object(), "Go", "Go");
    int taps = 0;
    go.onClick.Subscribe([&] {
        ++taps;
        loader->FadeToScene("Second", host::Color::White());
    });
    host::UiDriver::Click("Menu/Go");
    host.RunFrames(2);
    host::UiDriver::Click("Menu/Go");
    loader->FadeToScene("Second", host::Color::White());
    host.RunSeconds(1.5);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(builds["Second"], 1);
    EXPECT_FALSE(loader->fadeSprite->raycastTarget);  // the next scene takes presses again
    EXPECT_FALSE(loader->IsFading());
}

TEST_F(SceneLoaderTest, TheFirstLoaderSurvivesAndTheCopyRemovesItself) {
    MeasureFade("Second");
    MeasureFade("First");
    EXPECT_EQ(SceneLoader::instance, loader);
    EXPECT_EQ(host::HostObject::FindObjectsOfType<SceneLoader>().size(), 1u);
    EXPECT_EQ(host::HostObject::FindObjectsOfType<host::Canvas>().size(), 1u);  // the copy's tree went with it
}

TEST_F(SceneLoaderTest, FadingToTheSameSceneBuildsAFreshCopy) {
    auto [loadedAt, endedAt] = MeasureFade("First");
    EXPECT_EQ(builds["First"], 2);
    EXPECT_NEAR(endedAt, 1.2, 1.5 * kFrame);
}

// The scene name may be written as a literal or held in a std::string: both reach the loader.
TEST_F(SceneLoaderTest, NamedMessagesReachTheLoader) {
    host::LogCapture log;
    host::Messenger::Broadcast("LoadScene", "Second");
    host.RunFrames(1);
    EXPECT_TRUE(log.Contains("Loading scene Second"));
    EXPECT_EQ(builds["Second"], 1);
    const std::string first = "First";
    host::Messenger::Broadcast("LoadScene", first);
    host.RunFrames(1);
    EXPECT_EQ(builds["First"], 2);
    host::Messenger::Broadcast("FadeToScene", "Second", host::Color::White());
    host.RunSeconds(1.3);
    EXPECT_EQ(builds["Second"], 2);
    host::Messenger::Broadcast("FadeToScene", first, host::Color::White());
    host.RunSeconds(1.3);
    EXPECT_EQ(builds["First"], 3);
}

TEST(SceneLoaderInstance, CreatesABareLoaderWhenNoneExists) {
    host::HeadlessHost host;
    SceneLoader& loader = SceneLoader::Instance();
    EXPECT_EQ(loader.Object().Name(), "_SceneLoader");
    EXPECT_EQ(loader.fadeSprite, nullptr);
    EXPECT_EQ(&SceneLoader::Instance(), &loader);
}

}  // namespace
