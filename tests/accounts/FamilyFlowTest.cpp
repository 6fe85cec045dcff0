/*
 * Takes families through sign-up, consent, sign-in, new children, progress and clip upload, using
 * the app's managers against the services of the base fixture. Requests are answered
 * asynchronously, so the helpers start one and run frames until a callback or a changed state
 * shows the answer. The profileUpdates counter, fed by the subscription in StartApp(), is the
 * shared signal: its value is noted before a request and awaited to grow. CreateConsentedFamily()
 * has to come before SignIn(), since an account without consent gets no session.
 */
#include <filesystem>
#include <optional>

#include "ServiceTest.h"
#include "accounts/NewUserButton.h"
#include "assessment/KYQueueStore.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/ui/Dropdown.h"
#include "host/ui/InputField.h"
#include "host/ui/Text.h"
#include "host/util/SecureStore.h"
#include "server/AssessmentStore.h"
#include "server/FamilyStore.h"
#include "support/RefusingAddress.h"
#include "support/SpeechFixture.h"

using KrelbyLabs::KYCommunicationsManager;
using Quorvel::QVCommunicationsManager;

namespace {

// The leak checks search for these exact texts, so they should be distinctive enough not to turn
// up by chance.
constexpr const char* parentEmail = "family.parent@example.org";
constexpr const char* parentPassword = "Secr3t-sunflower";

// A family's first day on the device: the account is created at the maker's service, the parent
// consents and signs in, adds two children, and a lesson records progress.
class FamilyFlowTest : public accounts_test::ServiceTest {
  protected:
    FamilyFlowTest() { StartApp(); }

    // Called again after a restart: the new host has no profile component, and the events lose
    // their subscribers with the old one.
    void StartApp() {
        host::HostObject::Create("Profiles").AddComponent<UserManager>();
        UserManager::OnUsersUpdated.Subscribe([this] { ++profileUpdates; });
    }

    // A failed ASSERT leaves only this helper, not the test that called it; the same holds for
    // SignIn() and AddChild().
    void CreateConsentedFamily() {
        bool consentSent = false;
        // Subscribed before the request, so the answer cannot arrive unnoticed.
        QVCommunicationsManager::OnConsentEmailSent.Subscribe([&] { consentSent = true; });
        ASSERT_TRUE(QVCommunicationsManager::CreateGroup(parentEmail, parentPassword));
        ASSERT_TRUE(RunUntil([&] { return consentSent; }));
        FollowConsentLink();
    }

    void FollowConsentLink() { services.FollowConsentLink(parentEmail); }

    void SignIn() {
        int before = profileUpdates;
        UserManager::LogIn(parentEmail, parentPassword);
        // Compared with the count noted before the request, so updates from earlier sign-ins do
        // not end the wait.
        ASSERT_TRUE(RunUntil([&] { return profileUpdates > before; }));
        ASSERT_FALSE(UserManager::SessionToken().empty());
    }

    // The new-child form, as the sign-in screen shows it.
    NewUserButton& NewChildForm() {
        auto& form = host::HostObject::Create("NewChild");
        auto& button = form.AddComponent<NewUserButton>();
        button.userNameField = &host::HostObject::Create("Name", &form).AddComponent<host::InputField>();
        button.ageDropdown = &host::HostObject::Create("Age", &form).AddComponent<host::Dropdown>();
        button.ageDropdown->captionText = &host::HostObject::Create("Caption", &form).AddComponent<host::Text>();
        // The index chosen here decides the age range: 1 is "3-4" and 2 is "5-6", while 0 is the
        // placeholder.
        button.ageDropdown->options = {"Age", "3-4", "5-6"};
        button.errorMessage = &host::HostObject::Create("Error", &form).AddComponent<host::Text>();
        return button;
    }

    // The age is an index into the form's options, not a number of years. The call returns once
    // the profile table knows the child, so children added one after another keep that order.
    void AddChild(NewUserButton& form, const std::string& name, int age) {
        form.userNameField->SetText(name);
        form.ageDropdown->SetValue(age);
        form.CreateUser();
        ASSERT_TRUE(RunUntil([&] { return UserManager::FindUser(name) != nullptr; })) << name;
    }

    // Every file the app keeps in its data folder, as one text.
    std::string StoredBytes() {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(host::Paths::DataDir())) {
            std::string bytes;
            // Directories and files that cannot be read are left out. The order of the files is
            // unspecified, so the result only suits a search.
            if (entry.is_regular_file() && host::Paths::ReadFile(entry.path(), bytes)) all += bytes;
        }
        return all;
    }

    int profileUpdates = 0;
    // Members are initialised before the constructor's body, so the capture also covers what
    // StartApp() logs.
    host::LogCapture log;
};

TEST_F(FamilyFlowTest, AFamilyCreatedOnTheServiceKeepsItsChildrenAndProgressAcrossARestart) {
    CreateConsentedFamily();
    SignIn();
    EXPECT_TRUE(UserManager::Users().empty());

    auto& form = NewChildForm();
    AddChild(form, "Anna", 1);
    AddChild(form, "Ben", 2);
    ASSERT_EQ(UserManager::Users().size(), 2u);
    EXPECT_EQ(UserManager::Users()[0]->userName, "Anna");
    EXPECT_EQ(UserManager::Users()[1]->userName, "Ben");
    EXPECT_EQ(host::Prefs::GetInt(NewUserButton::RunBeforeKey), 1);

    // The children as the service lists them, with their tokens.
    std::string listed;
    KYCommunicationsManager::OnUsersFetched.Subscribe([&](std::string body) { listed = body; });
    KYCommunicationsManager::FetchUserList();
    ASSERT_TRUE(RunUntil([&] { return !listed.empty(); }));
    auto children = nlohmann::json::parse(listed).at("users");
    ASSERT_EQ(children.size(), 2u);
    // The metadata is itself a string holding JSON and is compared character by character, spaces
    // included. Ben was added with index 2, hence "5-6".
    EXPECT_EQ(children[1].at("metadata"), R"({ "age_range":"5-6"})");
    for (const auto& child : children) {
        // Matching by name and then comparing tokens shows that each local profile holds the token
        // of its own child.
        EXPECT_EQ(UserManager::FindUser(child.at("user_name"))->userToken, child.at("user_token"));
    }

    // A lesson: Anna completes her set and scores.
    auto anna = UserManager::CurrentUser();
    // Anna is still the current child although Ben was added after her.
    ASSERT_EQ(anna->userName, "Anna");
    // Kept now because CompleteSet() moves the child on to another set.
    SetId firstSet = anna->currentSet;
    anna->totalScore += 3;
    anna->ReadWord("s", anna->FolderName() + "/s.png");
    anna->AddClip("s_word", "file://" + (host::Paths::DataDir() / "Anna" / "sun0.wav").string(), false);
    anna->CompleteSet();
    ASSERT_TRUE(UserManager::Save());
    // This snapshot is a local value, so it outlives the restart and can be compared with the
    // profile read back from the store.
    auto annaBefore = anna->ToJson();

    Restart();
    StartApp();
    ASSERT_EQ(UserManager::Users().size(), 2u);
    auto restored = UserManager::CurrentUser();
    ASSERT_EQ(restored->userName, "Anna");
    EXPECT_EQ(restored->ToJson(), annaBefore);
    // One set was completed, so the completed sets equal exactly that one.
    EXPECT_EQ(restored->completedSets, firstSet);
    EXPECT_EQ(restored->totalScore, 3);
    EXPECT_NE(restored->currentSet, firstSet);
    // Ben's untouched score shows that Anna's progress was stored under her profile alone.
    EXPECT_EQ(UserManager::FindUser("Ben")->totalScore, 0);

    // Nothing of the parent's credentials leaked into a log line or a stored file.
    for (const char* secret : {parentEmail, parentPassword}) {
        EXPECT_FALSE(log.Contains(secret)) << secret;
        for (const auto& line : KrelbyLabs::KrelbyManager::Log()) EXPECT_EQ(line.find(secret), std::string::npos);
    }
    // Only the password is searched for in the files; signing in keeps the e-mail in the
    // preferences.
    EXPECT_EQ(StoredBytes().find(parentPassword), std::string::npos);
}

TEST_F(FamilyFlowTest, ANameTakenOnTheDeviceIsRefusedWithoutARequest) {
    CreateConsentedFamily();
    SignIn();
    auto& form = NewChildForm();
    AddChild(form, "Anna", 1);

    form.userNameField->SetText("Anna");
    form.CreateUser();
    // The message is there as soon as CreateUser() returns, with no frame run in between.
    EXPECT_EQ(form.errorMessage->text, NewUserButton::NameTakenMessage);
    int before = profileUpdates;
    // The condition is never true, so this runs for the full half second, giving a request that
    // should not exist the time to show itself through an update.
    host.RunUntilReal([] { return false; }, 0.5);
    EXPECT_EQ(profileUpdates, before) << "no request was made, so no profile update follows";

    AddChild(form, "anna", 1);  // differs in case only: a different child
    EXPECT_EQ(UserManager::Users().size(), 2u);
}

TEST_F(FamilyFlowTest, SignInRemembersTheCredentialsAndUsesThemWhenNoneAreGiven) {
    CreateConsentedFamily();
    SignIn();
    EXPECT_EQ(host::Prefs::GetString(UserManager::UsernameKey), parentEmail);
    EXPECT_EQ(host::SecureStore::Get(UserManager::PasswordKey), parentPassword);
    EXPECT_TRUE(log.Contains("Login response: \n"));
    // The response is logged, but with its session token masked.
    EXPECT_TRUE(log.Contains("\"token\":\"<withheld>\""));

    std::string firstSession = UserManager::SessionToken();
    int before = profileUpdates;
    // Empty arguments make the sign-in fall back on the remembered credentials.
    UserManager::LogIn("", "");
    ASSERT_TRUE(RunUntil([&] { return profileUpdates > before; }));
    // A different token proves that the service was asked again and the old session not merely
    // kept.
    EXPECT_NE(UserManager::SessionToken(), firstSession);
}

TEST_F(FamilyFlowTest, ASignInBeforeConsentFetchesNothing) {
    bool consentSent = false;
    QVCommunicationsManager::OnConsentEmailSent.Subscribe([&] { consentSent = true; });
    ASSERT_TRUE(QVCommunicationsManager::CreateGroup(parentEmail, parentPassword));
    // The mail is sent, but its link is not followed, so the account stays without consent.
    ASSERT_TRUE(RunUntil([&] { return consentSent; }));

    bool notConsented = false;
    KYCommunicationsManager::OnLoginNotConsented.Subscribe([&] { notConsented = true; });
    UserManager::LogIn(parentEmail, parentPassword);
    ASSERT_TRUE(RunUntil([&] { return notConsented; }));
    // A few more frames give a wrongly started fetch the chance to show before the counter is
    // checked.
    host.RunFrames(5);
    EXPECT_TRUE(UserManager::SessionToken().empty());
    EXPECT_EQ(profileUpdates, 0);
}

TEST_F(FamilyFlowTest, RefusedCredentialsAreForgottenAndAnUnreachableServiceForgetsNothing) {
    CreateConsentedFamily();
    // One row is one sign-in attempt: what is remembered before it, what is typed, and what must
    // still be remembered afterwards.
    struct Case {
        const char* what;
        std::optional<std::string> rememberedPassword;
        std::string typedPassword;  // empty: sign in with the remembered ones
        std::optional<std::string> rememberedAfter;
        bool offline = false;  // the service cannot be reached
    };
    // A refusal forgets only credentials that were themselves used. In the second row a wrong
    // password is typed while the right one is remembered, so the right one stays; in the third
    // the remembered one is refused and goes. The last row fails for lack of a connection, which
    // says nothing about the password, so it stays too.
    const std::vector<Case> cases = {
        {"typed wrong, nothing remembered", std::nullopt, "not the password", std::nullopt},
        {"typed wrong, the right ones remembered", parentPassword, "not the password", parentPassword},
        {"remembered wrong", "an old password", "", std::nullopt},
        {"remembered right, no connection", parentPassword, "", parentPassword, true},
    };
    const std::string serviceUrl = KrelbyLabs::KYSettings::ApiURL();
    for (const auto& c : cases) {
        // Set in every round, so an offline row cannot affect a row after it.
        KrelbyLabs::KYSettings::SetApiURL(c.offline ? zibbo::testsupport::RefusingUrl("/v1/") : serviceUrl);
        // Both stores are emptied first, so each row starts from its own state and not from what
        // the previous one left.
        host::Prefs::DeleteKey(UserManager::UsernameKey);
        host::SecureStore::Delete(UserManager::PasswordKey);
        if (c.rememberedPassword) {
            host::Prefs::SetString(UserManager::UsernameKey, parentEmail);
            host::SecureStore::Set(UserManager::PasswordKey, *c.rememberedPassword);
        }
        std::string answer;
        auto handle = KYCommunicationsManager::OnLoginComplete.Subscribe([&](std::string body) { answer = body; });
        // A fresh capture for each row, so the failure line of an earlier attempt cannot satisfy
        // the check below.
        host::LogCapture attempt;
        // With nothing typed, the e-mail is left empty as well, which selects the remembered pair.
        UserManager::LogIn(c.typedPassword.empty() ? "" : parentEmail, c.typedPassword);
        ASSERT_TRUE(RunUntil([&] { return !answer.empty(); })) << c.what;
        // The handler refers to this round's local answer, so it has to be gone before the round
        // ends.
        KYCommunicationsManager::OnLoginComplete.Unsubscribe(handle);
        host.RunFrames(5);

        EXPECT_TRUE(answer.starts_with("Error: ")) << c.what << ": " << answer;
        EXPECT_TRUE(attempt.Contains("Authorisation failed")) << c.what;
        EXPECT_EQ(host::SecureStore::Get(UserManager::PasswordKey), c.rememberedAfter) << c.what;
        // The e-mail shares the password's fate: both are kept or both are forgotten.
        EXPECT_EQ(host::Prefs::HasKey(UserManager::UsernameKey), c.rememberedAfter.has_value()) << c.what;
        EXPECT_TRUE(UserManager::SessionToken().empty()) << c.what;
        EXPECT_EQ(profileUpdates, 0) << c.what;
    }
}

TEST_F(FamilyFlowTest, ASignInAfterAMissingConsentIsAnsweredOnce) {
    bool consentSent = false;
    QVCommunicationsManager::OnConsentEmailSent.Subscribe([&] { consentSent = true; });
    ASSERT_TRUE(QVCommunicationsManager::CreateGroup(parentEmail, parentPassword));
    ASSERT_TRUE(RunUntil([&] { return consentSent; }));
    bool notConsented = false;
    KYCommunicationsManager::OnLoginNotConsented.Subscribe([&] { notConsented = true; });
    UserManager::LogIn(parentEmail, parentPassword);
    ASSERT_TRUE(RunUntil([&] { return notConsented; }));
    EXPECT_FALSE(host::Prefs::HasKey(UserManager::UsernameKey)) << "not signed in, so nothing is remembered";
    // The first attempt must leave no handler behind, or the next answer would be handled twice.
    EXPECT_EQ(KYCommunicationsManager::OnLoginComplete.Count(), 0u);

    FollowConsentLink();
    // Started after the refused attempt, so only the second sign-in's lines are counted.
    host::LogCapture second;
    SignIn();
    host.RunFrames(5);
    int answers = 0;
    // The comparison adds 1 for a matching line and 0 for any other.
    for (const auto& line : second.Lines()) answers += line.text.starts_with("Login response: ");
    EXPECT_EQ(answers, 1);
    // The refused attempt added nothing, so the total is the single update of the second sign-in,
    // even after the extra frames.
    EXPECT_EQ(profileUpdates, 1);
}

TEST_F(FamilyFlowTest, AClipQueuedInAnEarlierRunUploadsOnceItsChildsProfileArrives) {
    // The account and the child are made directly in the service's database, so the app has no
    // profile for Anna at first.
    zibbo::services::AssessmentStore store(services.Db());
    store.CreateAccount(zibbo::services::AccountKind::Group, parentEmail, parentPassword, "", "", true);
    auto family = store.Authenticate(zibbo::services::AccountKind::Group, parentEmail, parentPassword);
    auto anna = store.CreateUser(family.accountId, "Anna", "{}");
    ASSERT_TRUE(anna);
    // The earlier run stored the entry (without a token, as always) and was then ended.
    const std::string clip = (host::Paths::DataDir() / "Anna" / "cat42.wav").string();
    std::filesystem::create_directories(host::Paths::DataDir() / "Anna");
    ASSERT_TRUE(zibbo::testsupport::SpeechFixture::WriteWav(clip, zibbo::testsupport::SpeechFixture::Spoken("cat")));
    KrelbyLabs::QueueEntry entry;
    entry.path = "file://" + clip;
    entry.type = KrelbyLabs::SampleType::Sentence;
    entry.subjects = {"cat"};
    entry.userName = "Anna";
    // This is why the clip's file must be gone at the end.
    entry.deleteFileAfterUpload = true;
    // Stored before this test first asks for the manager, whose queue must then hold the entry.
    KrelbyLabs::KYQueueStore::Save(nlohmann::json::array({KrelbyLabs::KYQueueStore::ToJson(entry)}));
    ASSERT_EQ(KYCommunicationsManager::Instance().Queue().size(), 1u);
    // Ten frames give the queue the chance to act; without a profile there is no token to upload
    // with, so the entry must neither be sent nor dropped.
    host.RunFrames(10);
    ASSERT_EQ(KYCommunicationsManager::Instance().Queue().size(), 1u) << "no profile knows Anna yet";

    // The sign-in brings the family's children; nothing else has to happen for the clip to go.
    ASSERT_TRUE(UserManager::AddUser("Anna", anna->token));
    ASSERT_TRUE(RunUntil([] { return KYCommunicationsManager::Instance().Queue().empty(); }));
    // Looked up with Anna's token and the entry's subject: exactly one result means the clip
    // reached the right child and was not sent twice.
    EXPECT_EQ(store.Results(zibbo::services::ResultQuery{family.accountId, anna->token, "cat"}).size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(clip));
}

}  // namespace
