/*
 * Drives family sign-up, consent, resending and password reminders over real HTTP against a server
 * started for each test. Requests go out through the client, while effects that no answer shows,
 * such as mails and password hashes, are read straight from the server's database. The usual path
 * is to create a family, take the consent link out of the recorded mail, open it and then sign in.
 * A client keeps the port it was made with, so a restart calls for a new one.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "common/BasicAuth.h"
#include "common/ServiceDb.h"
#include "server/FamilyStore.h"
#include "support/LocalServices.h"

using zibbo::services::Base64Encode;
using zibbo::services::FamilyStore;
using zibbo::services::ServiceDb;

namespace {

constexpr const char* parentEmail = "parent@example.org";
constexpr const char* parentPassword = "correct horse battery";

// Talks to the family endpoints the way the app does: URL-encoded forms with the build credential.
class FamilyEndpointsTest : public ::testing::Test {
  protected:
    httplib::Headers MakerHeaders() const {
        return {{"Authorization", " Basic " + Base64Encode(services.Settings().makerCredential)}};
    }

    httplib::Result Post(const std::string& path, const httplib::Params& form) {
        return client.Post(("/quorvel/" + path).c_str(), MakerHeaders(), form);
    }

    httplib::Result CreateFamily(const std::string& email = parentEmail) {
        return Post("family", {{"username", email},
                               {"password", parentPassword},
                               {"device_name", "Kitchen tablet"},
                               {"device_model", "Tab 7"},
                               {"device_system", "Android OS 13"}});
    }

    // Signs in with the parent's own address and password instead of the build credential. Returns
    // 0 when no answer arrives, which matches no HTTP status.
    int SignInStatus(const std::string& email, const std::string& password) {
        httplib::Headers headers = {{"x-app-key", services.Settings().appKey},
                                    {"Authorization", " Basic " + Base64Encode(email + ":" + password)}};
        auto answer = client.Get("/v1/authentication/group", headers);
        return answer ? answer->status : 0;
    }

    // The path and query of the link in the latest consent mail to the address.
    std::string LatestConsentLink(const std::string& email = parentEmail) {
        auto outbox = FamilyStore(services.Db()).Outbox(email);
        std::smatch link;
        // Walks from the newest mail back, so after a resend the later link wins. Without a
        // consent mail the result is empty.
        for (auto it = outbox.rbegin(); it != outbox.rend(); ++it) {
            // The pattern drops scheme, host and port and captures the rest up to the next
            // whitespace: host:8080/a?b=1 gives /a?b=1, which the client can request as it is.
            if (it->kind == "consent" && std::regex_search(it->body, link, std::regex(R"(https?://[^/]+(/\S+))"))) {
                return link[1];
            }
        }
        return {};
    }

    // Declared before the client, whose initializer asks it for the port.
    zibbo::testsupport::LocalServices services;
    httplib::Client client{"127.0.0.1", services.Port()};
};

TEST_F(FamilyEndpointsTest, ANewFamilyWaitsForConsentAndGetsTheConsentMail) {
    auto answer = CreateFamily();
    // A failed connection gives an empty result, so the assertion stops the test before it is
    // dereferenced.
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200);
    // Comparing parsed values ignores spacing and key order but still catches an extra field.
    EXPECT_EQ(nlohmann::json::parse(answer->body), nlohmann::json::parse(R"({"group":{"authorised":false}})"));

    auto outbox = FamilyStore(services.Db()).Outbox(parentEmail);
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0].kind, "consent");
    // The password is right, so 403 stands for missing consent; a wrong password gets 401, as the
    // next test shows.
    EXPECT_EQ(SignInStatus(parentEmail, parentPassword), 403);
}

TEST_F(FamilyEndpointsTest, FollowingTheConsentLinkLetsTheParentSignInOnce) {
    ASSERT_TRUE(CreateFamily());
    std::string link = LatestConsentLink();
    ASSERT_FALSE(link.empty());

    auto consent = client.Get(link.c_str());
    ASSERT_TRUE(consent);
    EXPECT_EQ(consent->status, 200);
    EXPECT_EQ(SignInStatus(parentEmail, parentPassword), 200);
    EXPECT_EQ(SignInStatus(parentEmail, "wrong password"), 401);

    // The first visit uses the link up, so a second one finds nothing.
    auto again = client.Get(link.c_str());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 404);
}

TEST_F(FamilyEndpointsTest, ThePasswordIsStoredOnlyAsASaltedHash) {
    ASSERT_TRUE(CreateFamily());
    ASSERT_TRUE(CreateFamily("other@example.org"));
    auto rows = services.Db().Query("SELECT password_hash FROM assess_accounts ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    std::string first = ServiceDb::Text(rows[0][0]);
    EXPECT_TRUE(first.starts_with("pbkdf2-sha256$"));
    EXPECT_EQ(first.find(parentPassword), std::string::npos);
    EXPECT_NE(first, ServiceDb::Text(rows[1][0])) << "the same password must hash differently with a new salt";
}

TEST_F(FamilyEndpointsTest, RequestsAnswerTheirErrors) {
    // Leaves one family with consent and one still waiting; the rows below rely on both.
    ASSERT_EQ(CreateFamily()->status, 200);
    auto consent = client.Get(LatestConsentLink().c_str());
    ASSERT_TRUE(consent);
    ASSERT_TRUE(CreateFamily("waiting@example.org"));

    struct Case {
        std::string path;
        httplib::Params form;
        bool credential;
        int status;
    };
    // The rows run in order on shared data, and none of them creates a family. The first repeats
    // the parent's address in capitals and gets the same 400 as a repeated sign-up. The 409 comes
    // from a family that has already consented. Rows without the credential send complete forms,
    // so only its absence explains their 401.
    const std::vector<Case> cases = {
        {"family", {{"username", "PARENT@example.org"}, {"password", "x"}}, true, 400},
        {"family", {{"username", "new@example.org"}, {"password", "x"}}, false, 401},
        {"family", {{"username", "new@example.org"}}, true, 422},
        {"family/consent/resend", {{"email", "waiting@example.org"}}, true, 200},
        {"family/consent/resend", {{"email", parentEmail}}, true, 409},
        {"family/consent/resend", {{"email", "nobody@example.org"}}, true, 404},
        {"family/consent/resend", {{"email", "waiting@example.org"}}, false, 401},
        {"family/password/reminder", {{"email", parentEmail}}, true, 200},
        {"family/password/reminder", {{"email", "nobody@example.org"}}, true, 404},
        {"family/password/reminder", {}, true, 422},
        {"family/password/reminder", {{"email", parentEmail}}, false, 401},
    };
    for (const auto& c : cases) {
        auto answer = c.credential ? Post(c.path, c.form) : client.Post(("/quorvel/" + c.path).c_str(), c.form);
        ASSERT_TRUE(answer) << c.path;
        // An empty form has no first field to print, hence the check before begin() is read.
        EXPECT_EQ(answer->status, c.status) << c.path << " " << (c.form.empty() ? "" : c.form.begin()->second);
        if (c.status != 200) {
            // parse throws on a body that is not JSON, which fails the test as well.
            EXPECT_TRUE(nlohmann::json::parse(answer->body).contains("error")) << c.path;
        }
    }
}

TEST_F(FamilyEndpointsTest, RemindersAndResentConsentMailAreRecorded) {
    ASSERT_TRUE(CreateFamily());
    ASSERT_EQ(Post("family/consent/resend", {{"email", parentEmail}})->status, 200);
    ASSERT_EQ(Post("family/password/reminder", {{"email", parentEmail}})->status, 200);

    auto outbox = FamilyStore(services.Db()).Outbox(parentEmail);
    ASSERT_EQ(outbox.size(), 3u);
    // Mails come back oldest first: the sign-up consent at 0, the resent one at 1, the reminder at
    // 2.
    EXPECT_EQ(outbox[1].kind, "consent");
    EXPECT_EQ(outbox[2].kind, "password_reminder");
    EXPECT_EQ(outbox[2].body.find(parentPassword), std::string::npos);
    // Each consent mail carries a fresh link.
    EXPECT_NE(outbox[0].body, outbox[1].body);
}

TEST_F(FamilyEndpointsTest, FamiliesSurviveARestart) {
    ASSERT_TRUE(CreateFamily());
    services.Restart();
    httplib::Client restarted("127.0.0.1", services.Port());
    auto answer = restarted.Post("/quorvel/family", MakerHeaders(),
                                 httplib::Params{{"username", parentEmail}, {"password", parentPassword}});
    ASSERT_TRUE(answer);
    // 400 means the restarted server still knows the address; had the account been lost, the
    // sign-up would succeed with 200.
    EXPECT_EQ(answer->status, 400);
}

}  // namespace
