/*
 * Puts a headless app in front of local services and gives the scene tests a small vocabulary for
 * driving it by widget path. The constructor points process-wide settings at a temporary directory
 * and at the services' addresses, and the destructor takes back what would reach the next test.
 * Families are written straight into the services' database, while typing and clicking go through
 * the user interface and then run a frame, so that a following check sees the effect. Waiting
 * helpers return a bool, which the test has to assert itself.
 */
#include "SignInSceneTest.h"

#include "accounts/SignInRequests.h"
#include "accounts/UserManager.h"
#include "assessment/KYSettings.h"
#include "assessment/KrelbyManager.h"
#include "host/core/HostObject.h"
#include "host/core/SceneManager.h"
#include "host/net/Network.h"
#include "host/ui/Canvas.h"
#include "host/ui/InputRouter.h"
#include "host/ui/Selectable.h"
#include "host/ui/UiDriver.h"
#include "host/ui/UiSystem.h"
#include "host/util/BuildSettings.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "host/util/SecureStore.h"
#include "scenes/Scenes.h"
#include "server/AssessmentStore.h"
#include "settings/QVSettings.h"

namespace scenes_test {

namespace {

// Each token is stored under its user's name, so the user list has to be walked before ResetState
// changes the manager's state.
void ForgetSecrets() {
    for (const auto& user : UserManager::Users())
        host::SecureStore::Delete(UserManager::TokenKeyPrefix + user->userName);
    host::SecureStore::Delete(SignInRequests::PasswordKey);
    UserManager::ResetState();
}

}  // namespace

// The directories are set before Prefs and BuildSettings reload, so that both read from this
// test's own place. ResetToDefaults likewise comes before SetApiURL and SetAppKey, which it would
// otherwise undo.
SignInSceneTest::SignInSceneTest(const zibbo::testsupport::LocalServices::Options& options) : services(options) {
    host::Paths::SetDataDir(dir.Path() + "/data");
    host::Paths::SetResourceDir(zibbo::testsupport::BuildResourceDir());
    host::Prefs::Reload();
    host::BuildSettings::Reload();
    KrelbyLabs::KYSettings::ResetToDefaults();
    KrelbyLabs::KrelbyManager::ClearLog();
    ForgetSecrets();
    Quorvel::QVSettings::SetQuorvelURL(services.MakerUrl());
    KrelbyLabs::KYSettings::SetApiURL(services.AssessmentUrl());
    KrelbyLabs::KYSettings::SetAppKey(services.Settings().appKey);
    host::BuildSettings::Set("wordContentUrl", services.BaseUrl() + "words/content");
    host::Network::SetForcedReachability(host::NetworkReachability::ViaLocalArea);
}

SignInSceneTest::~SignInSceneTest() {
    ForgetSecrets();
    // The forced value is static and outlives the fixture, so it is lifted here.
    host::Network::SetForcedReachability(std::nullopt);
}

// Without consent the method stops after creating the family, so any children passed in are
// ignored. With it, signing in as the group yields the account id that the children are created
// under. An ASSERT here ends only this helper, not the calling test.
void SignInSceneTest::AddFamily(const std::string& email, const std::string& password, bool consented,
                                const std::vector<std::string>& children) {
    zibbo::services::FamilyStore families(services.Db());
    ASSERT_EQ(families.CreateFamily(email, password, {"Tablet", "Test", "Linux"},
                                    services.MakerUrl() + "family/consent?token="),
              zibbo::services::FamilyStore::Outcome::Ok);
    if (!consented) return;
    zibbo::services::AssessmentStore accounts(services.Db());
    accounts.SetConsented(email, true);
    auto group = accounts.Authenticate(zibbo::services::AccountKind::Group, email, password);
    ASSERT_EQ(group.outcome, zibbo::services::AssessmentStore::SignIn::Ok);
    for (const auto& child : children) {
        ASSERT_TRUE(accounts.CreateUser(group.accountId, child, R"({ "age_range":"5"})"));
    }
}

std::vector<zibbo::services::FamilyMail> SignInSceneTest::Mail(const std::string& email) {
    return zibbo::services::FamilyStore(services.Db()).Outbox(email);
}

// The scene is loaded by name, so registration comes first, and the layout is set before the load
// that builds the scene.
void SignInSceneTest::StartScene(SplashScene::Layout layout) {
    Scenes::Register();
    SplashScene::SetLayout(layout);
    host::SceneManager::LoadScene(SplashScene::Name);
    host.RunSeconds(6);
}

bool SignInSceneTest::RunUntil(const std::function<bool()>& done, double seconds) {
    return host.RunUntilReal(done, seconds);
}

bool SignInSceneTest::WaitForScene(const std::string& name) {
    return RunUntil([&] { return host::SceneManager::ActiveSceneName() == name; });
}

bool SignInSceneTest::WaitUntilVisible(const std::string& path) {
    return RunUntil([&] { return Visible(path); });
}

void SignInSceneTest::Type(const std::string& path, const std::string& text) {
    auto typed = host::UiDriver::Type(path, text);
    ASSERT_TRUE(typed) << path << ": " << typed.reason;
    host.RunFrames(1);
}

// The click gives the field the focus that the key presses depend on. Empty text needs Backspace,
// because typing nothing would leave the selected text in place.
void SignInSceneTest::Replace(const std::string& path, const std::string& text) {
    Click(path);
    host::UiDriver::PressKey(host::Key::SelectAll);
    if (text.empty()) {
        host::UiDriver::PressKey(host::Key::Backspace);
    } else {
        host::InputRouter::TextInput(text);
    }
    host.RunFrames(1);
}

void SignInSceneTest::Click(const std::string& path) {
    auto clicked = host::UiDriver::Click(path);
    ASSERT_TRUE(clicked) << path << ": " << clicked.reason;
    host.RunFrames(1);
}

bool SignInSceneTest::Visible(const std::string& path) {
    return host::UiDriver::IsVisible(path);
}

// Null means either that nothing is at the path or that the object there has no Selectable; Usable
// treats both as not usable.
host::Selectable* SignInSceneTest::SelectableAt(const std::string& path) {
    auto* object = host::UiSystem::Find(path);
    return object ? object->GetComponent<host::Selectable>() : nullptr;
}

bool SignInSceneTest::Usable(const std::string& path) {
    auto* control = SelectableAt(path);
    return control && control->IsInteractable();
}

// A missing widget and an empty one both give "", so check Visible as well where the difference
// matters.
std::string SignInSceneTest::TextOf(const std::string& path) {
    auto* object = host::UiSystem::Find(path);
    return object ? host::UiDriver::TextOf(*object).value_or("") : "";
}

// Judged from the captured log, so it depends on the request path being logged.
bool SignInSceneTest::SignInRequested() const {
    return log.Contains("/v1/authentication/group");
}

}  // namespace scenes_test
