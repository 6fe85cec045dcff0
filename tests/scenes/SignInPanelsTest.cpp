#include "SignInSceneTest.h"
#include "accounts/SignInRequests.h"
#include "accounts/SplashScreen.h"
#include "accounts/UserManager.h"
#include "assessment/KYCommunicationsManager.h"
#include "assessment/KYResponseCode.h"
#include "assessment/KYSettings.h"
#include "assessment/KrelbyManager.h"
#include "host/core/HostObject.h"
#include "host/core/SceneManager.h"
#include "host/net/Network.h"
#include "host/ui/InputRouter.h"
#include "host/ui/UiDriver.h"
#include "host/util/Prefs.h"
#include "host/util/SecureStore.h"
#include "support/LocalHttpServer.h"
#include "support/RefusingAddress.h"

namespace {

using scenes_test::SignInSceneTest;

// The paths below are built from one another, so their order matters: constants in one file are
// initialised from top to bottom.
const std::string Flow = "SplashCanvas/SignIn/";
const std::string Panel = Flow + "AccountPanel";
const std::string EmailField = Panel + "/EmailRow/EmailField";
const std::string PasswordField = Panel + "/PasswordRow/PasswordField";
const std::string RepeatField = Panel + "/RepeatPasswordRow/RepeatPasswordField";
const std::string Submit = Panel + "/Submit";
const std::string ErrorText = Flow + "ErrorText";
const std::string Confirmation = Flow + "ConfirmationPanel";
const std::string NewChild = Flow + "NewChildPanel";

class SignInPanelsTest : public SignInSceneTest {
  protected:
    void Start() { StartScene(SplashScene::Layout::Panels); }

    // Replaces what the fields held, so it can be called again on a form that was already filled
    // in.
    void FillIn(const std::string& email, const std::string& password) {
        Replace(EmailField, email);
        Replace(PasswordField, password);
    }

    // Submits and waits until the flow has answered (it shows a message, a panel or the title).
    void SubmitAndWait() {
        // The wait accepts any of the four endings, so the caller must check which one it got.
        Click(Submit);
        ASSERT_TRUE(RunUntil([&] {
            return Visible(ErrorText) || Visible(Confirmation) || Visible(NewChild) ||
                   host::SceneManager::ActiveSceneName() == "Title";
        }));
    }

    // The tab comes first, because the repeat field is shown only in that mode. The repeat is
    // typed and not replaced, so the field must be empty before the call.
    void CreateAccount(const std::string& email, const std::string& password) {
        Click(Panel + "/CreateAccountTab");
        FillIn(email, password);
        Type(RepeatField, password);
        SubmitAndWait();
    }

    // The age list lies directly under the canvas and not within the panel, hence the full path.
    // Nothing is awaited here; the caller waits for the title.
    void AddChild(const std::string& name) {
        Type(NewChild + "/ChildNameRow/ChildNameField", name);
        Click(NewChild + "/Age");
        Click("SplashCanvas/AgeList/Viewport/Content/Option3");
        Click(NewChild + "/AddChild");
    }
};

TEST_F(SignInPanelsTest, TheRightPasswordFetchesTheChildrenKeepsTheCredentialsAndFadesToTheTitle) {
    AddFamily(Parent, Password, true, {"Anna", "Ben"});
    Start();
    ASSERT_TRUE(Visible(Panel));
    EXPECT_FALSE(Usable(Submit));
    FillIn(Parent, Password);
    EXPECT_TRUE(Usable(Submit));
    Click(Submit);
    ASSERT_TRUE(WaitUntilVisible("TitleCanvas/Column/Play"));
    // Of the two children fetched, the first becomes the current one.
    EXPECT_EQ(TextOf("TitleCanvas/Column/UserButton"), "Anna");

    ASSERT_EQ(UserManager::Users().size(), 2u);
    EXPECT_EQ(UserManager::Users()[0]->userName, "Anna");
    // The address goes to the ordinary preferences and the password to the secure store.
    EXPECT_EQ(host::Prefs::GetString(SignInRequests::EmailKey), Parent);
    EXPECT_EQ(host::SecureStore::Get(SignInRequests::PasswordKey), Password);
    // The test's log and the KrelbyManager's own log are separate, so both are searched for the
    // password.
    EXPECT_FALSE(log.Contains(Password));
    for (const auto& line : KrelbyLabs::KrelbyManager::Log()) EXPECT_EQ(line.find(Password), std::string::npos);
}

// Each failure the parent can meet is told on the panel, the form stays usable and nothing is kept.
TEST_F(SignInPanelsTest, EveryFailedSignInIsToldOnThePanel) {
    AddFamily(Parent, Password, true);
    AddFamily("waiting@example.org", Password, false);
    enum class Service { Real, Refusing, Unreadable };
    struct Case {
        const char* what;
        std::string email;
        std::string password;
        Service service;
        std::string message;
        bool confirmationShown;
        std::string answer;  // of the unreadable service, with status 200
    };
    const std::string noAnswer = std::string("Error: ") + KrelbyLabs::KYResponseCode::NoAnswerMessage;
    const std::string unreadable = SignInRequests::UnreadableAnswerMessage;
    const std::vector<Case> cases = {
        {"wrong password", Parent, "not-the-password", Service::Real, "Error: Incorrect username or password", false, ""},
        {"consent missing", "waiting@example.org", Password, Service::Real, SplashScreen::ConsentMessage, true, ""},
        {"no connection", Parent, Password, Service::Refusing, noAnswer, false, ""},
        {"garbage", Parent, Password, Service::Unreadable, unreadable, false, "<html>Welcome!</html>"},
        {"empty body", Parent, Password, Service::Unreadable, unreadable, false, ""},
        {"wrong types", Parent, Password, Service::Unreadable, unreadable, false, R"({"success":true,"token":12})"},
        {"no success", Parent, Password, Service::Unreadable, unreadable, false, R"({"success":false,"token":"t"})"},
        {"nested 100,000 deep", Parent, Password, Service::Unreadable, unreadable, false,
         "{\"success\":true,\"token\":\"t\",\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}"},
    };
    std::string answer;
    zibbo::testsupport::LocalHttpServer unreadableService;
    unreadableService.Routes().Get("/v1/authentication/group", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(answer, "application/json");
    });
    unreadableService.Start();
    Start();
    const std::string service = KrelbyLabs::KYSettings::ApiURL();
    for (const auto& c : cases) {
        answer = c.answer;
        KrelbyLabs::KYSettings::SetApiURL(c.service == Service::Real       ? service
                                          : c.service == Service::Refusing ? zibbo::testsupport::RefusingUrl("/v1/")
                                                                           : unreadableService.Url("/v1/"));
        if (Visible(Confirmation)) Click(Confirmation + "/Back");
        FillIn(c.email, c.password);
        SubmitAndWait();
        EXPECT_EQ(TextOf(ErrorText), c.message) << c.what;
        EXPECT_EQ(Visible(Confirmation), c.confirmationShown) << c.what;
        EXPECT_EQ(Visible(Panel), !c.confirmationShown) << c.what;
        EXPECT_FALSE(host::SecureStore::Get(SignInRequests::PasswordKey).has_value()) << c.what;
        EXPECT_EQ(host::SceneManager::ActiveSceneName(), SplashScene::Name) << c.what;
    }
}

// A refused password leaves the submit as the press left it until the parent changes a field;
// a dropped connection lets the parent press again at once.
TEST_F(SignInPanelsTest, ARefusedPasswordMustBeChangedBeforeTheNextTry) {
    AddFamily(Parent, Password, true);
    Start();
    FillIn(Parent, "not-the-password");
    SubmitAndWait();
    EXPECT_FALSE(Usable(Submit));
    // Any change is enough: the text is still not the right password, yet the submit becomes
    // usable.
    Type(PasswordField, "!");
    EXPECT_TRUE(Usable(Submit));

    // The service now refuses the connection, so this attempt fails without any verdict on the
    // password.
    KrelbyLabs::KYSettings::SetApiURL(zibbo::testsupport::RefusingUrl("/v1/"));
    SubmitAndWait();
    EXPECT_TRUE(Usable(Submit));
}

TEST_F(SignInPanelsTest, RememberedCredentialsSignInWithoutThePanelAndSurviveADroppedConnection) {
    AddFamily(Parent, Password, true, {"Anna"});
    // Address and password must both be stored before the scene starts; together they make it sign
    // in by itself.
    host::Prefs::SetString(SignInRequests::EmailKey, Parent);
    host::Prefs::Save();
    host::SecureStore::Set(SignInRequests::PasswordKey, Password);

    KrelbyLabs::KYSettings::SetApiURL(zibbo::testsupport::RefusingUrl("/v1/"));
    Start();
    ASSERT_TRUE(WaitUntilVisible(ErrorText));
    EXPECT_EQ(TextOf(ErrorText), std::string("Error: ") + KrelbyLabs::KYResponseCode::NoAnswerMessage);
    EXPECT_TRUE(Visible(Panel));
    EXPECT_EQ(TextOf(EmailField), Parent);
    // A failed connection says nothing about the password, so the stored one has to remain for the
    // next start.
    EXPECT_EQ(host::SecureStore::Get(SignInRequests::PasswordKey), Password);

    // The next start, with the service back, goes straight to the title.
    host::SceneManager::LoadScene(SplashScene::Name);
    // Switched back before any frame runs, so that the new scene's attempt meets the working
    // service.
    KrelbyLabs::KYSettings::SetApiURL(services.AssessmentUrl());
    host.RunFrames(2);
    ASSERT_TRUE(WaitForScene("Title"));
    EXPECT_EQ(UserManager::Users().size(), 1u);
}

TEST_F(SignInPanelsTest, AStoredAddressAloneFillsTheFieldAndTriesNoPassword) {
    AddFamily(Parent, Password, true);
    host::Prefs::SetString(SignInRequests::EmailKey, Parent);
    host::Prefs::Save();
    Start();
    // Time enough for an unwanted attempt to show itself before the checks that none was made.
    host.RunSeconds(2);
    EXPECT_TRUE(Visible(Panel));
    EXPECT_EQ(TextOf(EmailField), Parent);
    EXPECT_FALSE(SignInRequested());
    // Looks for the first six characters only, so that even a shortened device id in the log would
    // fail the test.
    EXPECT_FALSE(log.Contains(KrelbyLabs::KYSettings::DeviceId().substr(0, 6)));
}

TEST_F(SignInPanelsTest, NoNetworkAtTheStartIsWaitedForWithAMessage) {
    // Set before the start, so that the scene finds no network from its first frame.
    host::Network::SetForcedReachability(host::NetworkReachability::NotReachable);
    Start();
    EXPECT_EQ(TextOf(Flow + "StatusText"), SignInRequests::WaitingForNetworkStatus);
    EXPECT_FALSE(Visible(Panel));
    host::Network::SetForcedReachability(host::NetworkReachability::ViaLocalArea);
    // Nothing is pressed here: the flow has to notice the returned network by itself within a
    // second.
    host.RunSeconds(1);
    EXPECT_TRUE(Visible(Panel));
    EXPECT_FALSE(Visible(Flow + "StatusText"));
}

// Only the fields of the mode on show count: a repeated password typed in the other mode neither
// blocks a sign-in nor stands in for a repeat that differs.
TEST_F(SignInPanelsTest, TheSubmitIsUsableOnlyWhileTheFieldsOfTheModeAreValid) {
    Start();
    FillIn(Parent, Password);
    EXPECT_TRUE(Usable(Submit));
    Click(Panel + "/CreateAccountTab");
    EXPECT_FALSE(Usable(Submit));
    EXPECT_TRUE(Visible(RepeatField));
    // Type adds to what a field holds. This text is one character short of the password, and the
    // "2" typed next completes it.
    Type(RepeatField, "Daisy-chain-4");
    EXPECT_FALSE(Usable(Submit)) << "the repeat differs";
    Type(RepeatField, "2");
    EXPECT_TRUE(Usable(Submit));
    Click(Panel + "/SignInTab");
    EXPECT_FALSE(Visible(RepeatField));
    EXPECT_TRUE(Usable(Submit));
}

// A new family: the consent e-mail, a resend, a sign-in too early, the consent, no children yet,
// the first child added, and on to the title.
TEST_F(SignInPanelsTest, ANewFamilyConsentsAddsItsFirstChildAndReachesTheTitle) {
    Start();
    CreateAccount(Parent, Password);
    ASSERT_TRUE(Visible(Confirmation));
    EXPECT_NE(TextOf(Confirmation + "/Message").find(Parent), std::string::npos);
    EXPECT_EQ(Mail(Parent).size(), 1u);
    // Creating the account does not store the password; that happens only with the sign-in after
    // the consent, as checked further down.
    EXPECT_FALSE(host::SecureStore::Get(SignInRequests::PasswordKey).has_value());

    Click(Confirmation + "/Resend");
    // Two separate waits, since the service can have the second mail before the panel has received
    // the answer and shows its note.
    ASSERT_TRUE(RunUntil([&] { return Mail(Parent).size() == 2; }));
    ASSERT_TRUE(RunUntil([&] { return !TextOf(Confirmation + "/ResendNote").empty(); }));

    // OK tries the sign-in again. Without the consent it brings the message and leaves the
    // confirmation open for another try.
    Click(Confirmation + "/OK");
    ASSERT_TRUE(WaitUntilVisible(ErrorText));
    EXPECT_EQ(TextOf(ErrorText), SplashScreen::ConsentMessage);
    EXPECT_TRUE(Visible(Confirmation));

    // This changes only the service's side; the app learns of it through the next press of OK.
    services.FollowConsentLink(Parent);
    Click(Confirmation + "/OK");
    ASSERT_TRUE(WaitUntilVisible(NewChild));
    EXPECT_EQ(host::SecureStore::Get(SignInRequests::PasswordKey), Password);
    EXPECT_FALSE(Usable(NewChild + "/AddChild"));
    AddChild("Sam");
    ASSERT_TRUE(WaitForScene("Title"));
    ASSERT_EQ(UserManager::Users().size(), 1u);
    EXPECT_EQ(UserManager::CurrentUser()->userName, "Sam");
}

// A parent who types and presses Enter: each Enter goes on to the next field, the last one of the
// mode shown submits, and a refused password keeps the focus where it can be typed over.
TEST_F(SignInPanelsTest, EnterGoesFromFieldToFieldAndTheLastOfEitherModeSubmits) {
    AddFamily(Parent, Password, true);
    Start();
    const auto enter = [&](const std::string& text) {
        host::InputRouter::TextInput(text);
        host::UiDriver::PressKey(host::Key::Return);
    };
    Type(EmailField, Parent);
    host::UiDriver::PressKey(host::Key::Return);
    EXPECT_EQ(host::InputRouter::Selected(), SelectableAt(PasswordField));
    enter("not-the-password");
    ASSERT_TRUE(WaitUntilVisible(ErrorText));
    EXPECT_EQ(TextOf(ErrorText), "Error: Incorrect username or password");
    EXPECT_EQ(host::InputRouter::Selected(), SelectableAt(PasswordField));

    Click(Panel + "/CreateAccountTab");
    Replace(EmailField, "new.family@example.org");
    Replace(PasswordField, Password);
    host::UiDriver::PressKey(host::Key::Return);
    EXPECT_EQ(host::InputRouter::Selected(), SelectableAt(RepeatField));
    enter(Password);
    ASSERT_TRUE(WaitUntilVisible(Confirmation));
    EXPECT_EQ(Mail("new.family@example.org").size(), 1u);
}

TEST_F(SignInPanelsTest, AnAccountThatCannotBeMadeIsToldAndTheFormStaysUsable) {
    AddFamily(Parent, Password, true);
    Start();
    CreateAccount(Parent, Password);
    EXPECT_EQ(TextOf(ErrorText), "Error: Account with this email address already exists.");
    EXPECT_TRUE(Usable(Submit));

    // Without connectivity nothing is sent, and the parent hears why.
    host::Network::SetForcedReachability(host::NetworkReachability::NotReachable);
    // Both password fields keep their matching text from the first attempt, so a new address is
    // all the form needs.
    Replace(EmailField, "other.family@example.org");
    // A plain click without a wait, because the message must be there at once when no request is
    // made.
    Click(Submit);
    EXPECT_EQ(TextOf(ErrorText), SignInRequests::NoConnectionMessage);
    EXPECT_TRUE(Usable(Submit));
    EXPECT_TRUE(Mail("other.family@example.org").empty());
    // Covers both attempts: the first was turned down by the service and the second was never
    // sent.
    EXPECT_FALSE(log.Contains("POST /quorvel/family 200"));
}

TEST_F(SignInPanelsTest, APasswordReminderNeedsAValidKnownAddress) {
    AddFamily(Parent, Password, true);
    Start();
    const std::string reminder = Panel + "/ForgotPassword";
    // Mail from setting up the family may already be there, so the reminder is counted against
    // this number.
    const size_t mailBefore = Mail(Parent).size();
    Type(EmailField, "not an address");
    Click(reminder);
    // The address is checked before anything is sent, so the message needs no wait and the log
    // shows no request.
    EXPECT_EQ(TextOf(ErrorText), SplashScreen::InvalidEmailMessage);
    EXPECT_FALSE(log.Contains("/quorvel/family/password/reminder"));

    Replace(EmailField, Parent);
    Click(reminder);
    // The earlier message may still be on show, so the wait is for the text to change and not
    // merely for a message.
    ASSERT_TRUE(RunUntil([&] { return TextOf(ErrorText) != SplashScreen::InvalidEmailMessage; }));
    EXPECT_EQ(TextOf(ErrorText), std::string("Password reminder sent to ") + Parent);
    ASSERT_EQ(Mail(Parent).size(), mailBefore + 1);
    EXPECT_EQ(Mail(Parent).back().kind, "password_reminder");

    // A well-formed address passes the first check, so this refusal has to come from the service
    // and is waited for.
    Replace(EmailField, "nobody@example.org");
    Click(reminder);
    ASSERT_TRUE(RunUntil([&] { return TextOf(ErrorText) == SignInRequests::AccountNotFoundMessage; }));
}

}  // namespace
