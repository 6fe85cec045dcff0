/*
 * Drives the sign-in, child and group endpoints over HTTP and checks the status codes and JSON
 * they answer. The usual path is that SessionToken signs in the fixture's group, BearerHeaders
 * carries the token into the next request, and ChildToken registers children under that session.
 * Where a test needs an account the fixture lacks, or must see what was stored, it goes to the
 * services' database directly through AssessmentStore or a query. Children belong to the group
 * whose session created them, and several tests rest on that.
 */
#include "AssessmentTestClient.h"
#include "common/ServiceDb.h"

using zibbo::services::AccountKind;
using zibbo::services::AssessmentStore;
using zibbo::services::ServiceDb;

namespace {

class AssessmentAccountsTest : public AssessmentTestClient {};

TEST_F(AssessmentAccountsTest, SignInAnswersSuccessAndASessionToken) {
    auto answer = SignIn(groupUser, groupPassword);
    ASSERT_TRUE(answer);
    // An assertion, because the checks below parse the body and read keys with at(), which throws
    // when a key is absent.
    ASSERT_EQ(answer->status, 200);
    auto body = nlohmann::json::parse(answer->body);
    EXPECT_EQ(body.at("success"), true);
    EXPECT_EQ(body.at("token").get<std::string>().size(), 64u);
}

TEST_F(AssessmentAccountsTest, RefusedSignInsGetTheirStatus) {
    // Works on the same database as the running services, so these accounts exist for the endpoint
    // without a request being made.
    AssessmentStore store(services.Db());
    // Created with a final false where the other accounts pass true. Its right password then gets
    // 403, while wrong credentials get 401.
    store.CreateAccount(AccountKind::Group, "waiting@example.org", "pw", "", "", false);
    store.CreateAccount(AccountKind::School, "school", "school-pw", "", "", true);

    struct Case {
        std::string user, password, type;
        int status;
    };
    // The third row has the group's right name and password but signs in as a school, so the
    // account kind is part of the match. The last row shows that the school path does accept a
    // school.
    for (const auto& c : std::vector<Case>{{groupUser, "wrong", "group", 401},
                                           {"nobody@example.org", groupPassword, "group", 401},
                                           {groupUser, groupPassword, "school", 401},
                                           {"waiting@example.org", "pw", "group", 403},
                                           {"school", "school-pw", "school", 200}}) {
        auto answer = SignIn(c.user, c.password, c.type);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status) << c.user << " as " << c.type;
    }
}

TEST_F(AssessmentAccountsTest, EveryRequestNeedsTheAppKey) {
    std::string session = SessionToken();
    // Both header sets are built by hand because BearerHeaders would add the right app key. The
    // session in them is valid, so a refused user list is down to the key alone.
    httplib::Headers noKey = {{"Authorization", " Bearer " + session}};
    httplib::Headers wrongKey = {{"Authorization", " Bearer " + session}, {"x-app-key", "not-the-key"}};
    for (const auto& headers : {noKey, wrongKey}) {
        auto users = client.Get("/v1/assess/users", headers);
        ASSERT_TRUE(users);
        EXPECT_EQ(users->status, 401);
        auto verification = client.Post("/v1/speech/verification", headers,
                                        httplib::MultipartFormDataItems{{"category", "cat", "", ""}});
        ASSERT_TRUE(verification);
        EXPECT_EQ(verification->status, 401);
    }
}

TEST_F(AssessmentAccountsTest, WrongOrMissingBearerTokenGets401) {
    // BearerHeaders supplies the right app key, which leaves the token as the only thing wrong.
    // The empty string sends the Bearer scheme with nothing after it.
    for (const std::string& token : {std::string("0123"), std::string()}) {
        auto answer = client.Get("/v1/assess/users", BearerHeaders(token));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 401);
    }
}

TEST_F(AssessmentAccountsTest, ChildrenAreListedWithTheirTokens) {
    std::string session = SessionToken();
    std::string anna = ChildToken(session, "Anna");
    std::string ben = ChildToken(session, "Ben");
    EXPECT_EQ(anna.size(), 64u);
    EXPECT_NE(anna, ben);

    auto list = client.Get("/v1/assess/users", BearerHeaders(session));
    ASSERT_TRUE(list);
    auto users = nlohmann::json::parse(list->body).at("users");
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].at("user_name"), "Anna");
    // Metadata comes back as the very text ChildToken sent, inner space included, and not as a
    // parsed object.
    EXPECT_EQ(users[0].at("metadata"), R"({ "age_range":"5"})");
}

TEST_F(AssessmentAccountsTest, AChildNameIsTakenOncePerGroup) {
    std::string session = SessionToken();
    ChildToken(session, "Anna");
    // The same session adds the name a second time. Names are taken per group, so this must stay
    // the session that registered the first Anna.
    auto again = client.Post("/v1/assess/users", BearerHeaders(session), httplib::Params{{"username", "Anna"}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 400);
    auto nameless = client.Post("/v1/assess/users", BearerHeaders(session), httplib::Params{{"metadata", "{}"}});
    ASSERT_TRUE(nameless);
    EXPECT_EQ(nameless->status, 400);
}

TEST_F(AssessmentAccountsTest, GroupsSeeOnlyTheirOwnChildren) {
    std::string first = SessionToken();
    ChildToken(first, "Anna");
    AssessmentStore(services.Db()).CreateAccount(AccountKind::Group, "other@example.org", "pw2", "", "", true);
    auto signIn = SignIn("other@example.org", "pw2");
    ASSERT_TRUE(signIn);
    std::string second = nlohmann::json::parse(signIn->body).at("token");

    auto list = client.Get("/v1/assess/users", BearerHeaders(second));
    ASSERT_TRUE(list);
    // The second group gets an ordinary answer with an empty list, not an error.
    EXPECT_TRUE(nlohmann::json::parse(list->body).at("users").empty());
}

TEST_F(AssessmentAccountsTest, CreatedGroupCanSignIn) {
    std::string session = SessionToken();
    httplib::Params form = {{"email", "new@example.org"},
                            {"group_name", "New family"},
                            {"username", "new@example.org"},
                            {"password", "new-password"}};
    auto created = client.Post("/v1/assess/groups", BearerHeaders(session), form);
    ASSERT_TRUE(created);
    EXPECT_EQ(created->status, 200);
    // Sending the identical form again must fail, as the first request has already taken the user
    // name.
    auto again = client.Post("/v1/assess/groups", BearerHeaders(session), form);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 400);

    // SignIn defaults to the group type, so this also shows that the endpoint made an account of
    // the group kind.
    auto signIn = SignIn("new@example.org", "new-password");
    ASSERT_TRUE(signIn);
    EXPECT_EQ(signIn->status, 200);
}

TEST_F(AssessmentAccountsTest, NoPasswordOrSessionTokenIsStoredInClear) {
    // Signing in first means a session has been issued before the tables are searched for its
    // token.
    std::string session = SessionToken();
    auto& db = services.Db();
    for (const auto& row : db.Query("SELECT password_hash FROM assess_accounts")) {
        EXPECT_EQ(ServiceDb::Text(row[0]).find(groupPassword), std::string::npos);
        // rfind with position 0 can match only at the start, so a result of 0 means the text
        // begins with this prefix.
        EXPECT_EQ(ServiceDb::Text(row[0]).rfind("pbkdf2-sha256$", 0), 0u);
    }
    // Looking up the plain token in the hash column must find no row. A stored copy of the token
    // itself would match here.
    EXPECT_TRUE(db.Query("SELECT 1 FROM assess_sessions WHERE token_hash = ?", {session}).empty());
}

TEST_F(AssessmentAccountsTest, AccountsSurviveARestart) {
    std::string session = SessionToken();
    std::string anna = ChildToken(session, "Anna");
    services.Restart();
    // The fixture's client was built with the port of the first start, so a new one is made from
    // the port read after the restart. The old session token is used on purpose: sessions have to
    // outlast the restart along with accounts and children.
    httplib::Client restarted("127.0.0.1", services.Port());
    auto list = restarted.Get("/v1/assess/users", BearerHeaders(session));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->status, 200);
    EXPECT_EQ(nlohmann::json::parse(list->body).at("users").at(0).at("user_token"), anna);
}

}  // namespace
