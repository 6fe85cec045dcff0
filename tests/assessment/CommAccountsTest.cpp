#include <nlohmann/json.hpp>

#include "CommTestSupport.h"
#include "assessment/KYResponseCode.h"
#include "host/core/Log.h"
#include "host/util/Crypto.h"
#include "server/AssessmentStore.h"
#include "support/LocalServices.h"
#include "support/RefusingAddress.h"

using KrelbyLabs::KYCommunicationsManager;
using KrelbyLabs::SubmissionResult;
using KrelbyLabs::UserType;

namespace {

constexpr const char* parent = "parent@example.org";
constexpr const char* password = "correct horse battery";

// The account requests against the real local services, with one family registered.
class CommAccountsTest : public comm_test::CommTest {
  protected:
    CommAccountsTest() {
        zibbo::services::AssessmentStore store(services.Db());
        store.CreateAccount(zibbo::services::AccountKind::Group, parent, password, "Family", parent, true);
        store.CreateAccount(zibbo::services::AccountKind::Group, "waiting@example.org", password, "", "", false);
        KrelbyLabs::KYSettings::SetApiURL(services.AssessmentUrl());
        KrelbyLabs::KYSettings::SetAppKey(services.Settings().appKey);
    }

    // Runs one request and returns the single answer its event brought.
    template <typename Arg, typename Start>
    auto AnswerOf(host::Event<Arg>& event, Start start) {
        using Value = std::decay_t<Arg>;
        std::optional<Value> answer;
        host::EventHandle handle = 0;
        handle = event.Subscribe([&](Value value) {
            event.Unsubscribe(handle);
            answer = std::move(value);
        });
        start();
        EXPECT_TRUE(host.RunUntilReal([&] { return answer.has_value(); }, 20));
        return answer.value_or(Value{});
    }

    std::string SignIn() {
        return AnswerOf(KYCommunicationsManager::OnLoginComplete,
                        [] { KYCommunicationsManager::Authenticate(parent, password, UserType::Group); });
    }

    zibbo::testsupport::LocalServices services;
};

TEST_F(CommAccountsTest, SignInKeepsTheSessionTokenAndAnswersTheBody) {
    std::string body = SignIn();
    auto answer = nlohmann::json::parse(body);
    EXPECT_EQ(answer.at("success"), true);
    EXPECT_EQ(KYCommunicationsManager::Instance().SessionToken(), answer.at("token"));
}

TEST_F(CommAccountsTest, RefusedSignInAnswersAnErrorAndKeepsThePreviousToken) {
    SignIn();
    std::string token = KYCommunicationsManager::Instance().SessionToken();
    std::string answer = AnswerOf(KYCommunicationsManager::OnLoginComplete,
                                  [] { KYCommunicationsManager::Authenticate(parent, "wrong", UserType::Group); });
    EXPECT_EQ(answer, "Error: Incorrect username or password");
    EXPECT_EQ(KYCommunicationsManager::Instance().SessionToken(), token);
}

// A dropped connection is not a wrong password: the parent is told to check the network instead.
TEST_F(CommAccountsTest, SignInWithoutAnAnswerSaysTheServiceCouldNotBeReached) {
    KrelbyLabs::KYSettings::SetApiURL(zibbo::testsupport::RefusingUrl("/v1/"));
    EXPECT_EQ(SignIn(), std::string("Error: ") + KrelbyLabs::KYResponseCode::NoAnswerMessage);
}

TEST_F(CommAccountsTest, SignInWithoutConsentRaisesOnlyNotConsented) {
    int notConsented = 0;
    int completed = 0;
    KYCommunicationsManager::OnLoginNotConsented.Subscribe([&] { ++notConsented; });
    KYCommunicationsManager::OnLoginComplete.Subscribe([&](std::string) { ++completed; });
    KYCommunicationsManager::Authenticate("waiting@example.org", password, UserType::Group);
    ASSERT_TRUE(host.RunUntilReal([&] { return notConsented > 0; }, 20));
    host.RunFrames(5);
    EXPECT_EQ(completed, 0);
}

TEST_F(CommAccountsTest, ChildrenAreCreatedAndListed) {
    SignIn();
    bool created =
        AnswerOf(KYCommunicationsManager::OnUserCreated, [] { KYCommunicationsManager::CreateUser("Anna", "5"); });
    EXPECT_TRUE(created);
    bool again =
        AnswerOf(KYCommunicationsManager::OnUserCreated, [] { KYCommunicationsManager::CreateUser("Anna", "5"); });
    EXPECT_FALSE(again);

    std::string body =
        AnswerOf(KYCommunicationsManager::OnUsersFetched, [] { KYCommunicationsManager::FetchUserList(); });
    auto users = nlohmann::json::parse(body).at("users");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].at("user_name"), "Anna");
    EXPECT_EQ(users[0].at("metadata"), R"({ "age_range":"5"})");
    EXPECT_FALSE(users[0].at("user_token").get<std::string>().empty());
}

TEST_F(CommAccountsTest, RequestsWithoutASessionFail) {
    host::LogCapture log;
    std::string body =
        AnswerOf(KYCommunicationsManager::OnUsersFetched, [] { KYCommunicationsManager::FetchUserList(); });
    EXPECT_EQ(body, "");
    EXPECT_TRUE(
        log.Contains("KY communications manager: error fetching users - code 401: Incorrect username or password, "));
}

TEST_F(CommAccountsTest, GroupCreationAnswersTheBodyWhateverTheStatus) {
    SignIn();
    auto create = [] { KYCommunicationsManager::CreateGroup("new@example.org", "New", "new@example.org", "pw-new-1"); };
    std::string first = AnswerOf(KYCommunicationsManager::OnGroupCreated, create);
    EXPECT_EQ(nlohmann::json::parse(first).at("success"), true);
    host::LogCapture log;
    std::string second = AnswerOf(KYCommunicationsManager::OnGroupCreated, create);
    EXPECT_TRUE(nlohmann::json::parse(second).contains("error"));
    EXPECT_TRUE(log.Contains("KY communications manager: Error creating user - code 400: "));
}

TEST_F(CommAccountsTest, MissingResultIsAnsweredAsFailed) {
    SignIn();
    host::LogCapture log;
    auto result =
        AnswerOf(KYCommunicationsManager::OnResultFetched, [] { KYCommunicationsManager::RetrieveResult(7, "nope"); });
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.uploadId, 7);
    EXPECT_EQ(result.responseCode, 404);
    EXPECT_TRUE(
        log.Contains("KY communications manager: Error retrieving results for sample nope - code: 404 - "
                     "Requested resource not found, "));
}

TEST_F(CommAccountsTest, NoPasswordOrTokenEverReachesALog) {
    host::LogCapture log;
    AnswerOf(KYCommunicationsManager::OnLoginComplete,
             [] { KYCommunicationsManager::Authenticate(parent, "wrong-password-x", UserType::Group); });
    SignIn();
    AnswerOf(KYCommunicationsManager::OnUserCreated, [] { KYCommunicationsManager::CreateUser("Anna", "5"); });
    std::string body =
        AnswerOf(KYCommunicationsManager::OnUsersFetched, [] { KYCommunicationsManager::FetchUserList(); });
    std::string childToken = nlohmann::json::parse(body).at("users").at(0).at("user_token");
    auto& got = CollectResults();
    KYCommunicationsManager::AddToQueue(
        Entry(WriteClip("secret"), "cat", KrelbyLabs::SampleType::Sentence, childToken));
    ASSERT_TRUE(RunUntilResults(1, 30));
    EXPECT_TRUE(got[0].success) << got[0].rawResponse;

    std::string inApp;
    for (const auto& line : KrelbyLabs::KrelbyManager::Log()) inApp += line + "\n";
    for (const std::string& secret :
         {std::string(password), std::string("wrong-password-x"), KYCommunicationsManager::Instance().SessionToken(),
          childToken, host::Base64Encode(std::string(parent) + ":" + password)}) {
        ASSERT_FALSE(secret.empty());
        EXPECT_EQ(log.All().find(secret), std::string::npos) << secret;
        EXPECT_EQ(inApp.find(secret), std::string::npos) << secret;
    }
    EXPECT_TRUE(log.Contains("KY communications manager: Response received - "));
}

TEST_F(CommAccountsTest, UnknownUserTypeSendsNothing) {
    host::LogCapture log;
    KYCommunicationsManager::Authenticate(parent, password, static_cast<UserType>(7));
    EXPECT_TRUE(log.Contains("Not a recognised user type - 7"));
}

// Request shapes, seen by a scripted server.
class CommRequestShapeTest : public comm_test::CommTest {
  protected:
    comm_test::ScriptedServer server{[](const httplib::Request& request, httplib::Response& response) {
        if (request.path.find("authentication") != std::string::npos) {
            response.set_content(R"({"success": true, "token": "session-token-abcdef"})", "application/json");
        } else {
            response.set_content("[]", "application/json");
        }
    }};
    CommRequestShapeTest() { KrelbyLabs::KYSettings::SetApiURL(server.ApiUrl()); }
};

TEST_F(CommRequestShapeTest, SignInUsesBasicAndLaterRequestsTheBearerToken) {
    std::optional<std::string> login;
    KYCommunicationsManager::OnLoginComplete.Subscribe([&](std::string body) { login = body; });
    KYCommunicationsManager::Authenticate("anna@example.org", "pässword", UserType::School);
    ASSERT_TRUE(host.RunUntilReal([&] { return login.has_value(); }, 20));
    bool fetched = false;
    KYCommunicationsManager::OnUsersFetched.Subscribe([&](std::string) { fetched = true; });
    KYCommunicationsManager::FetchUserList();
    ASSERT_TRUE(host.RunUntilReal([&] { return fetched; }, 20));

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/v1/authentication/school");
    EXPECT_EQ(requests[0].get_header_value("Authorization"),
              "Basic " + host::Base64Encode("anna@example.org:pässword"));
    EXPECT_EQ(requests[0].get_header_value("x-app-key"), "test-app-key");
    EXPECT_EQ(requests[1].path, "/v1/assess/users");
    EXPECT_EQ(requests[1].get_header_value("Authorization"), "Bearer session-token-abcdef");
    EXPECT_EQ(requests[1].get_header_value("user-agent"), KYCommunicationsManager::Instance().UserAgent());
}

TEST_F(CommRequestShapeTest, ResultListAsksForTheGivenCountWithTheGivenFilters) {
    struct Case {
        std::string token, category;
        int start, end, count;
        std::string target;
    };
    for (const auto& c :
         std::vector<Case>{{"", "c", 0, 0, 1, "/v1/assess/results?category=c&count=1"},
                           {"t", "", 0, 9, 100, "/v1/assess/results?user_token=t&end_time=9&count=100"},
                           {"", "", 0, 0, 0, "/v1/assess/results?count=1"},
                           {"", "a&b", 3, 0, -5, "/v1/assess/results?category=a%26b&start_time=3&count=1"}}) {
        bool answered = false;
        std::optional<std::vector<SubmissionResult>> list;
        host::EventHandle handle = KYCommunicationsManager::OnResultListFetched.Subscribe([&](auto results) {
            answered = true;
            list = std::move(results);
        });
        KYCommunicationsManager::RetrieveResultsList(c.token, c.count, c.category, c.start, c.end);
        ASSERT_TRUE(host.RunUntilReal([&] { return answered; }, 20));
        KYCommunicationsManager::OnResultListFetched.Unsubscribe(handle);
        auto request = server.Requests().back();
        std::string target = request.target;
        EXPECT_EQ(target, c.target);
        ASSERT_TRUE(list.has_value());
        EXPECT_TRUE(list->empty());
    }
}

TEST(KYResponseCodeTest, MessagesForEveryStatus) {
    using KrelbyLabs::KYResponseCode;
    EXPECT_EQ(KYResponseCode::GetErrorMessage(0), "Incorrect username or password");
    EXPECT_EQ(KYResponseCode::GetErrorMessage(200), "Success!");
    EXPECT_EQ(KYResponseCode::GetErrorMessage(400), "The request cannot be fulfilled due to bad syntax");
    EXPECT_EQ(KYResponseCode::GetErrorMessage(401), "Incorrect username or password");
    EXPECT_EQ(KYResponseCode::GetErrorMessage(402), "Unknown HTTP error");
    EXPECT_EQ(KYResponseCode::GetErrorMessage(403),
              "Consent not provided. Please check your inbox for a consent email.");
    EXPECT_EQ(KYResponseCode::GetErrorMessage(404), "Requested resource not found");
    EXPECT_EQ(KYResponseCode::GetErrorMessage(500), "Internal server error");
}

}  // namespace
