#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/backend/HeadlessHost.h"
#include "host/core/Log.h"
#include "scenes/SplashScene.h"
#include "server/FamilyStore.h"
#include "support/LocalServices.h"
#include "support/TempDir.h"

namespace host {
class Selectable;
}

namespace scenes_test {

// The first scene in a headless app against the real local services, driven through its widgets
// as a parent would: typing, clicking and reading what the screen says.
class SignInSceneTest : public ::testing::Test {
  protected:
    static constexpr const char* Parent = "parent.family@example.org";
    static constexpr const char* Password = "Daisy-chain-42";

    // The services stand in for remote ones (a consent mail) unless the options say otherwise.
    explicit SignInSceneTest(const zibbo::testsupport::LocalServices::Options& options = {});
    ~SignInSceneTest() override;

    // A family at the services; a consented one with its children in the assessment service's group.
    void AddFamily(const std::string& email, const std::string& password, bool consented,
                   const std::vector<std::string>& children = {});
    std::vector<zibbo::services::FamilyMail> Mail(const std::string& email);

    // Loads the first scene and runs until the logo has gone.
    void StartScene(SplashScene::Layout layout);
    bool RunUntil(const std::function<bool()>& done, double seconds = 20);
    bool WaitForScene(const std::string& name);
    bool WaitUntilVisible(const std::string& path);

    // Adds the text at the end of the field's text.
    void Type(const std::string& path, const std::string& text);
    // Selects all of the field's text and types over it.
    void Replace(const std::string& path, const std::string& text);
    void Click(const std::string& path);
    bool Visible(const std::string& path);
    bool Usable(const std::string& path);
    std::string TextOf(const std::string& path);
    host::Selectable* SelectableAt(const std::string& path);
    // Whether a sign-in reached the assessment service since the test began.
    bool SignInRequested() const;

    zibbo::testsupport::TempDir dir{"zibbo-signin", zibbo::testsupport::TempEnvironment::Redirect};
    zibbo::testsupport::LocalServices services;
    host::HeadlessHost host;
    host::LogCapture log;
};

}  // namespace scenes_test
