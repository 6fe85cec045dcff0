/*
 * Walks the step-by-step sign-in from the first scene to the title, checking screens, stored
 * details and mail. Each test prepares families and remembered details first, then calls Start,
 * because the scene acts on what is stored without waiting for input. Progress is followed through
 * the state machine's active state or the active scene's name, and waits cover the requests in
 * between. Mail is read from the services' database, so it shows what the services did and not
 * what the screen claims.
 */
#include "SignInSceneTest.h"
#include "accounts/ModularSplashScreen.h"
#include "accounts/SignInRequests.h"
#include "accounts/UserManager.h"
#include "assessment/KYResponseCode.h"
#include "assessment/KYSettings.h"
#include "host/core/SceneManager.h"
#include "host/net/Network.h"
#include "host/util/Prefs.h"
#include "host/util/SecureStore.h"
#include "ui/UIState.h"
#include "ui/UIStateMachine.h"
#include "support/RefusingAddress.h"

namespace {

using scenes_test::SignInSceneTest;

// Flow has to stay first: the constants below are initialised from it in order. Tests append the
// widget, so Welcome + "/SignIn" is "SplashCanvas/SignIn/WelcomeScreen/SignIn".
const std::string Flow = "SplashCanvas/SignIn/";
const std::string Welcome = Flow + "WelcomeScreen";
const std::string SignIn = Flow + "SignInScreen";
const std::string Create = Flow + "CreateAccountScreen";
const std::string CheckEmail = Flow + "CheckEmailScreen";
const std::string NewChild = Flow + "NewChildScreen";
const std::string ReminderSent = Flow + "ReminderSentScreen";

class SignInStepsTest : public SignInSceneTest {
  protected:
    void Start() { StartScene(SplashScene::Layout::Steps); }

    // Empty while there is no splash screen, no state machine or no active state, so it can be
    // polled during loading.
    std::string ActiveState() const {
        auto* machine = ModularSplashScreen::instance ? ModularSplashScreen::instance->stateMachine : nullptr;
        return machine && machine->ActiveState() ? machine->ActiveState()->Name() : "";
    }

    // Call it before Start. The address goes to the preferences and the password to the secure
    // store; with false no password is written, and the fixture has already deleted any earlier
    // one.
    void Remember(bool password) {
        host::Prefs::SetString(SignInRequests::EmailKey, Parent);
        host::Prefs::Save();
        if (password) host::SecureStore::Set(SignInRequests::PasswordKey, Password);
    }

    void ReachWelcome() { ASSERT_TRUE(RunUntil([&] { return ActiveState() == "Welcome"; })); }
};

TEST_F(SignInStepsTest, StoredDetailsSignInWithoutTheWelcome) {
    AddFamily(Parent, Password, true, {"Anna"});
    Remember(true);
    Start();
    ASSERT_TRUE(WaitForScene("Title"));
    // The splash scene has been left by now, so the log is what still shows whether the welcome
    // was passed through.
    EXPECT_FALSE(log.Contains("Transitioning to state Welcome"));
    EXPECT_EQ(UserManager::CurrentUser()->userName, "Anna");
}

TEST_F(SignInStepsTest, AStoredAddressAloneGoesToTheWelcomeAndFillsTheSignIn) {
    AddFamily(Parent, Password, true);
    Remember(false);
    Start();
    ASSERT_TRUE(RunUntil([&] { return ActiveState() == "Welcome"; }));
    // An address without a password must not trigger a sign-in attempt.
    EXPECT_FALSE(SignInRequested());
    Click(Welcome + "/SignIn");
    EXPECT_EQ(TextOf(SignIn + "/EmailRow/EmailField"), Parent);
    EXPECT_EQ(TextOf(SignIn + "/PasswordRow/PasswordField"), "");
}

// Each failure the parent can meet is told on the screen it happened on (missing consent on the
// check-your-e-mail screen), the form stays usable, and no password is kept.
TEST_F(SignInStepsTest, EveryFailureIsToldOnItsScreen) {
    AddFamily(Parent, Password, true);
    AddFamily("waiting@example.org", Password, false);
    enum class Net { Up, ServiceDown, Offline };
    struct Case {
        const char* what;
        std::string form;  // the screen filled in
        std::string email;
        std::string password;
        Net net;
        std::string shownOn;  // the screen that tells it
        std::string message;
    };
    // Built from the client's own constant, so the expected text follows a change of its wording.
    const std::string noAnswer = std::string("Error: ") + KrelbyLabs::KYResponseCode::NoAnswerMessage;
    // The screen that tells the failure differs from the form only for missing consent.
    const std::vector<Case> cases = {
        {"wrong password", SignIn, Parent, "not-the-password", Net::Up, SignIn, "Error: Incorrect username or password"},
        {"consent missing", SignIn, "waiting@example.org", Password, Net::Up, CheckEmail, ModularSplashScreen::ConsentMessage},
        {"service unreachable", SignIn, Parent, Password, Net::ServiceDown, SignIn, noAnswer},
        {"address already used", Create, Parent, Password, Net::Up, Create,
         "Error: Account with this email address already exists."},
        {"no connectivity", Create, "other.family@example.org", Password, Net::Offline, Create,
         SignInRequests::NoConnectionMessage},
    };
    // Kept before the loop, because the unreachable case replaces the address and each pass puts
    // it back.
    const std::string service = KrelbyLabs::KYSettings::ApiURL();
    Start();
    for (const auto& c : cases) {
        // Loading the scene anew brings every case back to the welcome, with no form or message
        // left from the one before.
        host::SceneManager::LoadScene(SplashScene::Name);
        host.RunFrames(2);
        ReachWelcome();
        const bool signIn = c.form == SignIn;
        Click(Welcome + (signIn ? "/SignIn" : "/CreateAccount"));
        Replace(c.form + "/EmailRow/EmailField", c.email);
        Replace(c.form + "/PasswordRow/PasswordField", c.password);
        // Only the create form has a second password field, and its Submit stays unusable until
        // that is filled.
        if (!signIn) Replace(Create + "/RepeatPasswordRow/RepeatPasswordField", c.password);
        // The fault is introduced after the form is filled, so only the submission meets it.
        // Redirecting the client leaves the services running for the later cases.
        if (c.net == Net::ServiceDown) KrelbyLabs::KYSettings::SetApiURL(zibbo::testsupport::RefusingUrl("/v1/"));
        if (c.net == Net::Offline) host::Network::SetForcedReachability(host::NetworkReachability::NotReachable);
        Click(c.form + "/Submit");
        EXPECT_TRUE(WaitUntilVisible(c.shownOn + "/ErrorText")) << c.what;
        EXPECT_EQ(TextOf(c.shownOn + "/ErrorText"), c.message) << c.what;
        // When consent is missing, SignIn is the form and CheckEmail tells it, so Submit must be
        // gone; in the other cases both are the same screen and Submit must still show.
        EXPECT_EQ(Visible(c.form + "/Submit"), c.shownOn == c.form) << c.what;
        if (c.shownOn == c.form) {
            EXPECT_TRUE(Usable(c.form + "/Submit")) << c.what;
        }
        EXPECT_FALSE(host::SecureStore::Get(SignInRequests::PasswordKey).has_value()) << c.what;
        EXPECT_EQ(host::SceneManager::ActiveSceneName(), SplashScene::Name) << c.what;
        // The checks above are EXPECTs, which do not leave the loop, so a failed case still
        // restores the address and connectivity for the next one.
        KrelbyLabs::KYSettings::SetApiURL(service);
        host::Network::SetForcedReachability(host::NetworkReachability::ViaLocalArea);
    }
    // The offline attempt must not have reached the services, so no mail exists for its address.
    EXPECT_TRUE(Mail("other.family@example.org").empty());
}

TEST_F(SignInStepsTest, APasswordReminderIsSentToAKnownAddressOnly) {
    AddFamily(Parent, Password, true);
    Start();
    ReachWelcome();
    Click(Welcome + "/SignIn");
    // The count is taken as a base, so whatever AddFamily left in the outbox does not matter.
    const size_t mailBefore = Mail(Parent).size();
    Type(SignIn + "/EmailRow/EmailField", "nobody@example.org");
    Click(SignIn + "/ForgotPassword");
    ASSERT_TRUE(WaitUntilVisible(SignIn + "/ErrorText"));
    EXPECT_EQ(TextOf(SignIn + "/ErrorText"), SignInRequests::AccountNotFoundMessage);

    Replace(SignIn + "/EmailRow/EmailField", Parent);
    Click(SignIn + "/ForgotPassword");
    ASSERT_TRUE(RunUntil([&] { return ActiveState() == "PasswordReminderSent"; }));
    EXPECT_EQ(TextOf(ReminderSent + "/Message"), std::string("Password reminder sent to ") + Parent);
    ASSERT_EQ(Mail(Parent).size(), mailBefore + 1);
    EXPECT_EQ(Mail(Parent).back().kind, "password_reminder");
    Click(ReminderSent + "/OK");
    // Click has run one frame, and the return to the sign-in has to be complete within it.
    EXPECT_EQ(ActiveState(), "SignIn");
}

// A refused stored password cannot leave the parent on the logo: the welcome screen tells it.
TEST_F(SignInStepsTest, ARefusedStoredPasswordIsForgottenAndToldOnTheWelcome) {
    // The service knows "a newer password" while Remember stores Password, so the automatic
    // sign-in is refused.
    AddFamily(Parent, "a newer password", true);
    Remember(true);
    Start();
    ASSERT_TRUE(WaitUntilVisible(Welcome + "/ErrorText"));
    EXPECT_EQ(TextOf(Welcome + "/ErrorText"), "Error: Incorrect username or password");
    // With the refused password gone, the next start has no password to try again.
    EXPECT_FALSE(host::SecureStore::Get(SignInRequests::PasswordKey).has_value());
}

TEST_F(SignInStepsTest, ANewFamilyChecksItsEmailConsentsAndAddsItsFirstChild) {
    Start();
    ASSERT_TRUE(RunUntil([&] { return ActiveState() == "Welcome"; }));
    Click(Welcome + "/CreateAccount");
    Type(Create + "/EmailRow/EmailField", Parent);
    Type(Create + "/PasswordRow/PasswordField", Password);
    // Submit depends on the repeated password, which is still empty here.
    EXPECT_FALSE(Usable(Create + "/Submit"));
    Type(Create + "/RepeatPasswordRow/RepeatPasswordField", Password);
    EXPECT_TRUE(Usable(Create + "/Submit"));
    Click(Create + "/Submit");
    ASSERT_TRUE(RunUntil([&] { return ActiveState() == "CheckEmail"; }));
    EXPECT_NE(TextOf(CheckEmail + "/Message").find(Parent), std::string::npos);
    EXPECT_EQ(Mail(Parent).size(), 1u);
    Click(CheckEmail + "/Resend");
    ASSERT_TRUE(RunUntil([&] { return Mail(Parent).size() == 2; }));
    // The mail can be in the database before the app has handled the reply, so two frames pass
    // before the state is checked.
    host.RunFrames(2);
    EXPECT_EQ(ActiveState(), "CheckEmail");

    // Confirming before the link is followed must be refused; the same click succeeds once
    // FollowConsentLink has run.
    Click(CheckEmail + "/Confirmed");
    ASSERT_TRUE(WaitUntilVisible(CheckEmail + "/ErrorText"));
    EXPECT_EQ(TextOf(CheckEmail + "/ErrorText"), ModularSplashScreen::ConsentMessage);

    services.FollowConsentLink(Parent);
    Click(CheckEmail + "/Confirmed");
    ASSERT_TRUE(RunUntil([&] { return ActiveState() == "NewChild"; }));
    // The family has no child yet, so the flow stays in the splash scene and does not go on to the
    // title.
    EXPECT_EQ(host::SceneManager::ActiveSceneName(), SplashScene::Name);
    Type(NewChild + "/ChildNameRow/ChildNameField", "Sam");
    Click(NewChild + "/Age");
    // The age list hangs directly under the canvas and not under the sign-in flow, hence the full
    // path.
    Click("SplashCanvas/AgeList/Viewport/Content/Option3");
    Click(NewChild + "/AddChild");
    ASSERT_TRUE(WaitForScene("Title"));
    ASSERT_EQ(UserManager::Users().size(), 1u);
    EXPECT_EQ(UserManager::Users()[0]->userName, "Sam");
    // A completed flow keeps the password, whereas the failed submissions above leave none.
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
    // "Zed" is stored as the active user in both cases. Without a current user the first profile,
    // Anna, is expected; with "Cleo" stored, Cleo wins although she is third.
    const std::vector<Case> cases = {{"no current user stored", "", "Anna"}, {"current user stored", "Cleo", "Cleo"}};
    AddFamily(Parent, Password, true, {"Anna", "Ben", "Cleo"});
    Remember(true);
    for (const auto& c : cases) {
        // Starts each case without the profiles of the previous one.
        UserManager::ResetState();
        for (const char* name : {"Anna", "Ben", "Cleo"}) UserManager::AddUser(name, "");
        host::Prefs::SetString(SignInRequests::ActiveUserKey, "Zed");
        // Written after the AddUser calls, so nothing they store under this key can decide the
        // case.
        if (c.currentUser.empty()) {
            host::Prefs::DeleteKey(UserManager::CurrentUserKey);
        } else {
            host::Prefs::SetString(UserManager::CurrentUserKey, c.currentUser);
        }
        host::Prefs::Save();
        // Drops the profiles in memory after the save, so that Load has to take them from the
        // preferences.
        UserManager::ResetState();
        UserManager::Load();  // the profiles as the app reads them when it starts
        Start();
        ASSERT_TRUE(WaitForScene("Title")) << c.what;
        EXPECT_EQ(UserManager::CurrentUser()->userName, c.expected) << c.what;
    }
}

}  // namespace
