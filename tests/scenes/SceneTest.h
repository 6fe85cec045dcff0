#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "accounts/UserManager.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/core/SceneManager.h"
#include "host/net/Network.h"
#include "host/ui/Canvas.h"
#include "host/util/BuildSettings.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "host/util/Random.h"
#include "lesson/intro/PhonicsIntro.h"
#include "scenes/PersistentManagers.h"
#include "scenes/Scenes.h"
#include "support/LocalServices.h"
#include "support/TempDir.h"

// The journey's scenes as the app registers them, with a plain "Title", fresh data folders, the
// network up and the word content served by the local services; one profile, "Mia", is current.
class SceneTest : public ::testing::Test {
  protected:
    SceneTest() {
        host::Paths::SetDataDir(dir.Path() + "/data");
        host::Prefs::Reload();
        UserManager::ResetState();
        PhonicsIntro::currentSet = nullptr;
        host::Random::Seed(31);
        host::Canvas::SetScreenSize(1280, 720);
        host::BuildSettings::Set("wordContentUrl", services->BaseUrl() + "words/content");
        host::BuildSettings::Set("adsUrl", services->BaseUrl() + "ads/list");
        host::Network::SetForcedReachability(host::NetworkReachability::ViaLocalArea);
        host::SceneManager::Register("Title", [] { PersistentManagers::Ensure(); });
        Scenes::Register();
        PersistentManagers::Ensure();
        UserManager::AddUser("Mia", "");
    }
    ~SceneTest() override {
        host::Network::SetForcedReachability(std::nullopt);
        UserManager::ResetState();
        PhonicsIntro::currentSet = nullptr;
    }

    void Load(const std::string& scene) {
        host::SceneManager::LoadScene(scene);
        host.RunFrames(1);
    }
    // Runs until `scene` is shown, within `seconds` of game time.
    bool RunUntilScene(const std::string& scene, double seconds = 30) {
        return host.RunUntil([&] { return host::SceneManager::ActiveSceneName() == scene; }, seconds);
    }
    // The app started again over the same data folder: a new host (the old one's objects go as at
    // exit), the preferences and profiles read from disk, the managers made anew by the first scene.
    void Restart(const std::string& firstScene) {
        running.reset();
        host::Prefs::Reload();
        UserManager::ResetState();
        PhonicsIntro::currentSet = nullptr;
        running.emplace();
        Scenes::Register();
        Load(firstScene);
    }
    static PhonicsIntro* Frame() {
        auto found = host::HostObject::FindObjectsOfType<PhonicsIntro>();
        return found.empty() ? nullptr : found.front();
    }

    zibbo::testsupport::TempDir dir{"zibbo-scenes", zibbo::testsupport::TempEnvironment::Redirect};
    std::optional<zibbo::testsupport::LocalServices> services{std::in_place};

  private:
    std::optional<host::HeadlessHost> running{std::in_place};

  protected:
    // Restart makes the new host in the same place, so this is always the running one.
    host::HeadlessHost& host = *running;
};
