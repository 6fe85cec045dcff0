#include "SignInSceneTest.h"
#include "accounts/ModularSplashScreen.h"
#include "accounts/SignInRequests.h"
#include "accounts/UserManager.h"
#include "host/core/SceneManager.h"
#include "host/util/Prefs.h"
#include "host/util/SecureStore.h"
#include "ui/UIState.h"
#include "ui/UIStateMachine.h"

namespace {

using scenes_test::SignInSceneTest;

const std::string Flow = "SplashCanvas/SignIn/";
const std::string Welcome = Flow + "WelcomeScreen";
const std::string SignIn = Flow + "SignInScreen";
const std::string Create = Flow + "CreateAccountScreen";
const std::string CheckEmail = Flow + "CheckEmailScreen";
const std::string NewChild = Flow + "NewChildScreen";

class SignInStepsTest : public SignInSceneTest {
  protected:
    void Start() { StartScene(SplashScene::Layout::Steps); }

    std::string ActiveState() const {
        auto* machine = ModularSplashScreen::instance ? ModularSplashScreen::instance->stateMachine : nullptr;
        return machine && machine->ActiveState() ? machine->ActiveState()->Name() : "";
    }

    void Remember(bool password) {
        host::Prefs::SetString(SignInRequests::EmailKey, Parent);
        host::Prefs::Save();
        if (password) host::SecureStore::Set(SignInRequests::PasswordKey, Password);
    }
};

TEST_F(SignInStepsTest, StoredDetailsSignInWithoutTheWelcome) {
    AddFamily(Parent, Password, true, {"Anna"});
    Remember(true);
    Start();
    ASSERT_TRUE(WaitForScene("Title"));
    EXPECT_FALSE(log.Contains("Transitioning to state Welcome"));
    EXPECT_EQ(UserManager::CurrentUser()->userName, "Anna");
}

TEST_F(SignInStepsTest, AStoredAddressAloneGoesToTheWelcomeAndFillsTheSignIn) {
    AddFamily(Parent, Password, true);
    Remember(false);
    Start();
    ASSERT_TRUE(RunUntil([&] { return ActiveState() == "Welcome"; }));
    EXPECT_FALSE(SignInRequested());
    Click(Welcome + "/SignIn");
    EXPECT_EQ(TextOf(SignIn + "/EmailRow/EmailField"), Parent);
    EXPECT_EQ(TextOf(SignIn + "/PasswordRow/PasswordField"), "");
}

TEST_F(SignInStepsTest, AWrongPasswordIsToldOnTheSignInScreen) {
    AddFamily(Parent, Password, true);
    Start();
    ASSERT_TRUE(RunUntil([&] { return ActiveState() == "Welcome"; }));
    Click(Welcome + "/SignIn");
    Type(SignIn + "/EmailRow/EmailField", Parent);
    Type(SignIn + "/PasswordRow/PasswordField", "not-the-password");
    Click(SignIn + "/Submit");
    ASSERT_TRUE(WaitUntilVisible(SignIn + "/ErrorText"));
    EXPECT_EQ(TextOf(SignIn + "/ErrorText"), "Error: Incorrect username or password");
    EXPECT_EQ(ActiveState(), "SignIn");
    EXPECT_FALSE(host::SecureStore::Get(SignInRequests::PasswordKey).has_value());
}

// A refused stored password cannot leave the parent on the logo: the welcome screen tells it.
TEST_F(SignInStepsTest, ARefusedStoredPasswordIsForgottenAndToldOnTheWelcome) {
    AddFamily(Parent, "a newer password", true);
    Remember(true);
    Start();
    ASSERT_TRUE(WaitUntilVisible(Welcome + "/ErrorText"));
    EXPECT_EQ(TextOf(Welcome + "/ErrorText"), "Error: Incorrect username or password");
    EXPECT_FALSE(host::SecureStore::Get(SignInRequests::PasswordKey).has_value());
}

TEST_F(SignInStepsTest, ANewFamilyChecksItsEmailConsentsAndAddsItsFirstChild) {
    Start();
    ASSERT_TRUE(RunUntil([&] { return ActiveState() == "Welcome"; }));
    Click(Welcome + "/CreateAccount");
    Type(Create + "/EmailRow/EmailField", Parent);
    Type(Create + "/PasswordRow/PasswordField", Password);
    EXPECT_FALSE(Usable(Create + "/Submit"));
    Type(Create + "/RepeatPasswordRow/RepeatPasswordField", Password);
    EXPECT_TRUE(Usable(Create + "/Submit"));
    Click(Create + "/Submit");
    ASSERT_TRUE(RunUntil([&] { return ActiveState() == "CheckEmail"; }));
    EXPECT_NE(TextOf(CheckEmail + "/Message").find(Parent), std::string::npos);

    Click(CheckEmail + "/Confirmed");
    ASSERT_TRUE(WaitUntilVisible(CheckEmail + "/ErrorText"));
    EXPECT_EQ(TextOf(CheckEmail + "/ErrorText"), ModularSplashScreen::ConsentMessage);

    services.FollowConsentLink(Parent);
    Click(CheckEmail + "/Confirmed");
    ASSERT_TRUE(RunUntil([&] { return ActiveState() == "NewChild"; }));
    EXPECT_EQ(host::SceneManager::ActiveSceneName(), SplashScene::Name);
    Type(NewChild + "/ChildNameRow/ChildNameField", "Sam");
    Click(NewChild + "/Age");
    Click("SplashCanvas/AgeList/Viewport/Content/Option3");
    Click(NewChild + "/AddChild");
    ASSERT_TRUE(WaitForScene("Title"));
    ASSERT_EQ(UserManager::Users().size(), 1u);
    EXPECT_EQ(UserManager::Users()[0]->userName, "Sam");
    EXPECT_EQ(host::SecureStore::Get(SignInRequests::PasswordKey), Password);
}

// An older "activeUser" name the table lacks leaves the first profile current, unless "CurrentUser"
// names another profile of the device.
TEST_F(SignInStepsTest, AnUnknownOlderActiveUserLeavesTheStoredOrFirstChildCurrent) {
    struct Case {
        const char* what;
        std::string currentUser;  // empty: none stored
        std::string expected;
    };
    const std::vector<Case> cases = {{"no current user stored", "", "Anna"}, {"current user stored", "Cleo", "Cleo"}};
    AddFamily(Parent, Password, true, {"Anna", "Ben", "Cleo"});
    Remember(true);
    for (const auto& c : cases) {
        UserManager::ResetState();
        for (const char* name : {"Anna", "Ben", "Cleo"}) UserManager::AddUser(name, "");
        host::Prefs::SetString(SignInRequests::ActiveUserKey, "Zed");
        if (c.currentUser.empty()) {
            host::Prefs::DeleteKey(UserManager::CurrentUserKey);
        } else {
            host::Prefs::SetString(UserManager::CurrentUserKey, c.currentUser);
        }
        host::Prefs::Save();
        UserManager::ResetState();
        UserManager::Load();  // the profiles as the app reads them when it starts
        Start();
        ASSERT_TRUE(WaitForScene("Title")) << c.what;
        EXPECT_EQ(UserManager::CurrentUser()->userName, c.expected) << c.what;
    }
}

}  // namespace
