// A new family on the app's own services: no e-mail can reach the parent, so the services take the
// family as consented at once and the first scene says so, then asks for the first child.
#include "SignInSceneTest.h"
#include "accounts/SignInRequests.h"
#include "accounts/UserManager.h"
#include "host/core/SceneManager.h"
#include "host/util/SecureStore.h"

namespace {

using scenes_test::SignInSceneTest;

class SignInLocalAccountTest : public SignInSceneTest {
  protected:
    SignInLocalAccountTest() : SignInSceneTest(AppsOwnServices()) {}

    static zibbo::testsupport::LocalServices::Options AppsOwnServices() {
        zibbo::testsupport::LocalServices::Options options;
        options.consentAtOnce = true;
        return options;
    }

    // The new account's address and password typed into `form`, then submitted.
    void CreateAccountOn(const std::string& form) {
        Type(form + "/EmailRow/EmailField", Parent);
        Type(form + "/PasswordRow/PasswordField", Password);
        Type(form + "/RepeatPasswordRow/RepeatPasswordField", Password);
        Click(form + "/Submit");
    }

    void AddChild(const std::string& form) {
        Type(form + "/ChildNameRow/ChildNameField", "Sam");
        Click(form + "/Age");
        Click("SplashCanvas/AgeList/Viewport/Content/Option3");
        Click(form + "/AddChild");
        ASSERT_TRUE(WaitForScene("Title"));
        ASSERT_EQ(UserManager::Users().size(), 1u);
        EXPECT_EQ(UserManager::Users()[0]->userName, "Sam");
        EXPECT_EQ(host::SecureStore::Get(SignInRequests::PasswordKey), Password);
        EXPECT_TRUE(Mail(Parent).empty()) << "no mail for an account on this device";
    }
};

TEST_F(SignInLocalAccountTest, ThePanelSaysTheAccountIsReadyAndAsksForTheFirstChild) {
    const std::string flow = "SplashCanvas/SignIn/";
    const std::string panel = flow + "AccountPanel";
    StartScene(SplashScene::Layout::Panels);
    Click(panel + "/CreateAccountTab");
    CreateAccountOn(panel);
    ASSERT_TRUE(WaitUntilVisible(flow + "NewChildPanel"));
    EXPECT_EQ(TextOf(flow + "StatusText"), SignInRequests::AccountReadyMessage);
    EXPECT_FALSE(Visible(flow + "ConfirmationPanel"));
    AddChild(flow + "NewChildPanel");
}

TEST_F(SignInLocalAccountTest, TheStepsSayTheAccountIsReadyAndGoOnToTheFirstChild) {
    const std::string flow = "SplashCanvas/SignIn/";
    StartScene(SplashScene::Layout::Steps);
    ASSERT_TRUE(WaitUntilVisible(flow + "WelcomeScreen/CreateAccount"));
    Click(flow + "WelcomeScreen/CreateAccount");
    CreateAccountOn(flow + "CreateAccountScreen");
    ASSERT_TRUE(WaitUntilVisible(flow + "AccountReadyScreen/GoOn"));
    EXPECT_NE(TextOf(flow + "AccountReadyScreen/Message").find("no e-mail is needed"), std::string::npos);
    Click(flow + "AccountReadyScreen/GoOn");
    ASSERT_TRUE(WaitUntilVisible(flow + "NewChildScreen/AddChild"));
    AddChild(flow + "NewChildScreen");
}

}  // namespace
