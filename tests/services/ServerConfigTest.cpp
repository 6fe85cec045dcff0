/*
 * Starts local servers and checks the remote configuration they hand out, over HTTP and over TLS.
 * A request has to pass the credential check before it learns whether an application id is known,
 * and the stored settings are answered together with the assessment address of the bound port. The
 * fixture gives each of its tests a fresh server, while the port, TLS and log tests start their
 * own. Settings live in the database, so they outlast a restart even though the port can change.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "common/BasicAuth.h"
#include "host/core/Log.h"
#include "support/LocalServices.h"
#include "support/TestCertificates.h"

using zibbo::services::Base64Encode;
using zibbo::testsupport::LocalServices;
using zibbo::testsupport::TestCertificates;

namespace {

// What the app sends: a blank, the word, a blank, then the Base64 credential.
std::string AppAuthorization(const std::string& credential) {
    return " Basic " + Base64Encode(credential);
}

class ServerConfigTest : public ::testing::Test {
  protected:
    httplib::Result GetConfig(const std::string& appId, const std::string& authorization) {
        httplib::Headers headers;
        // An empty text sends no header at all, which is a different case from a header with an
        // empty credential.
        if (!authorization.empty()) headers.emplace("Authorization", authorization);
        return client.Get("/quorvel/config/" + appId, headers);
    }
    std::string AppId() const { return services.Settings().appId; }
    std::string Credential() const { return services.Settings().makerCredential; }

    // Must stay before the client, which takes its port from here while it is being built.
    LocalServices services;
    httplib::Client client{"127.0.0.1", services.Port()};
};

TEST_F(ServerConfigTest, AnswersTheSeededConfigurationWithTheBoundAssessmentAddress) {
    auto answer = GetConfig(AppId(), AppAuthorization(Credential()));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
    auto config = nlohmann::json::parse(answer->body);
    // The port is only known once the server has started, so the running server has to fill this
    // address in.
    EXPECT_EQ(config.at("apiBaseUrl"), "http://127.0.0.1:" + std::to_string(services.Port()) + "/v1/");
    EXPECT_EQ(config.at("apiBaseUrl"), services.AssessmentUrl());
    EXPECT_EQ(config.at("bufferSize"), 20);
    EXPECT_EQ(config.at("okThreshold"), 35);
    EXPECT_EQ(config.at("goodThreshold"), 60);
    EXPECT_EQ(config.at("badColour"), "#FF0000");
    EXPECT_EQ(config.at("okColour"), "#FFEB04");
    EXPECT_EQ(config.at("goodColour"), "#00FF00");
    EXPECT_DOUBLE_EQ(config.at("silenceThreshold").get<double>(), 0.02);
}

TEST_F(ServerConfigTest, AcceptsTheCredentialWithOrWithoutTheLeadingBlank) {
    // The three forms have one blank in front, none, and two in front with one behind.
    for (const auto& authorization : {AppAuthorization(Credential()), "Basic " + Base64Encode(Credential()),
                                      "  Basic " + Base64Encode(Credential()) + " "}) {
        auto answer = GetConfig(AppId(), authorization);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 200) << "[" << authorization << "]";
    }
}

TEST_F(ServerConfigTest, RefusesAMissingOrWrongCredentialWithAJsonError) {
    // Swaps the last character and keeps the length, so only a comparison of the whole text can
    // tell the difference.
    const std::string wrongPassword = Credential().substr(0, Credential().size() - 1) + "#";
    const struct {
        const char* name;
        std::string authorization;
    } cases[] = {
        {"missing", ""},
        {"wrong password", AppAuthorization(wrongPassword)},
        {"credential with an extra character", AppAuthorization(Credential() + "x")},
        {"credential cut short", AppAuthorization(Credential().substr(0, 10))},
        {"plain text instead of Base64", " Basic " + Credential()},
        {"other scheme", "Bearer " + Base64Encode(Credential())},
        {"no scheme", Base64Encode(Credential())},
        {"empty credential", " Basic "},
    };
    for (const auto& c : cases) {
        auto answer = GetConfig(AppId(), c.authorization);
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->status, 401) << c.name;
        // With exceptions turned off, a body that is not JSON gives a discarded value, so the
        // check below fails with the body in its message instead of a throw.
        auto body = nlohmann::json::parse(answer->body, nullptr, false);
        EXPECT_TRUE(body.is_object() && body.contains("error")) << c.name << ": " << answer->body;
        // A refusal must not carry any of the configuration along with its error.
        EXPECT_EQ(answer->body.find("apiBaseUrl"), std::string::npos) << c.name;
    }
}

TEST_F(ServerConfigTest, UnknownApplicationIsNotFoundButOnlyWithTheCredential) {
    auto known = GetConfig("another-app", AppAuthorization(Credential()));
    ASSERT_TRUE(known);
    EXPECT_EQ(known->status, 404);
    EXPECT_TRUE(nlohmann::json::parse(known->body).contains("error"));

    // Without the credential the answer must not tell which application ids exist.
    auto anonymous = GetConfig("another-app", "");
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->status, 401);
}

TEST_F(ServerConfigTest, StoredConfigurationIsDataAndSurvivesARestart) {
    // Both values differ from the seeded 20 and #FFEB04, so a seed written again at the restart
    // would show.
    services.Db().Query("UPDATE remote_config SET config = ? WHERE app_id = ?",
                        {R"({"bufferSize": 7, "okColour": "#123456"})", AppId()});
    services.Restart();
    // The fixture's client still points at the port from before the restart.
    httplib::Client restarted("127.0.0.1", services.Port());
    auto answer = restarted.Get("/quorvel/config/" + AppId(), {{"Authorization", AppAuthorization(Credential())}});
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200);
    auto config = nlohmann::json::parse(answer->body);
    // The seed does not overwrite what was stored; the assessment address follows the new port.
    EXPECT_EQ(config.at("bufferSize"), 7);
    EXPECT_EQ(config.at("okColour"), "#123456");
    // A setting missing from the stored row stays missing; seeded values are not merged in.
    EXPECT_FALSE(config.contains("goodColour"));
    EXPECT_EQ(config.at("apiBaseUrl"), services.AssessmentUrl());
}

TEST(ServerPortTest, PortZeroGivesADistinctRealPortPerInstance) {
    // Both servers run at the same time, so they cannot be given the same port.
    LocalServices first;
    LocalServices second;
    EXPECT_GT(first.Port(), 0);
    EXPECT_GT(second.Port(), 0);
    EXPECT_NE(first.Port(), second.Port());
    EXPECT_EQ(first.MakerUrl(), "http://127.0.0.1:" + std::to_string(first.Port()) + "/quorvel/");
    httplib::Client client("127.0.0.1", second.Port());
    // Sends no credential on purpose: a 401 is enough to prove that the second server answers on
    // its port.
    auto answer = client.Get("/quorvel/config/x");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 401);
}

TEST(ServerTlsTest, ServesHttpsToAClientThatTrustsTheCertificate) {
    TestCertificates certificates;
    LocalServices services({certificates.ServerCertificateFile(), certificates.ServerKeyFile()});
    ASSERT_GT(services.Port(), 0);
    EXPECT_EQ(services.BaseUrl(), "https://127.0.0.1:" + std::to_string(services.Port()) + "/");

    httplib::SSLClient client("127.0.0.1", services.Port());
    // The test's own CA is what the client is told to trust. With verification switched on, an
    // answer proves that the certificate chain was accepted.
    client.set_ca_cert_path(certificates.CaFile().c_str());
    client.enable_server_certificate_verification(true);
    auto answer = client.Get("/quorvel/config/" + services.Settings().appId,
                             {{"Authorization", AppAuthorization(services.Settings().makerCredential)}});
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(nlohmann::json::parse(answer->body).at("apiBaseUrl"), services.AssessmentUrl());

    httplib::Client plain("127.0.0.1", services.Port());
    EXPECT_FALSE(plain.Get("/quorvel/config/x")) << "plain HTTP must not be answered on the TLS port";
}

TEST(ServerTlsTest, UnreadableCertificateFailsToStartWithALogLine) {
    host::LogCapture log;
    // Declared before the services, so it is destroyed after them.
    zibbo::testsupport::TempDir data;
    zibbo::services::ServiceSettings settings;
    settings.dataDir = data.Path();
    zibbo::services::ZibboServices services(settings, data.Path() + "/missing.pem", data.Path() + "/missing-key.pem");
    // A failed start is reported as port 0 and not as an exception.
    EXPECT_EQ(services.Start(), 0);
    EXPECT_FALSE(services.IsRunning());
    EXPECT_TRUE(log.Contains("TLS certificate"));
}

}  // namespace

namespace {

TEST(ServerLogTest, RequestLinesNeverCarryTheCredential) {
    host::LogCapture log;
    LocalServices services;
    const auto& credential = services.Settings().makerCredential;
    // The credential has the form name:password, and this takes what follows the first colon.
    const std::string password = credential.substr(credential.find(':') + 1);
    httplib::Client client("127.0.0.1", services.Port());
    // Sends one accepted and one refused request, so that the log lines of both outcomes are
    // searched.
    for (const auto& authorization : {AppAuthorization(credential), AppAuthorization(credential + "x")}) {
        ASSERT_TRUE(client.Get("/quorvel/config/" + services.Settings().appId, {{"Authorization", authorization}}));
    }
    // The server logs a request after answering it, on its own thread.
    for (int i = 0; i < 200 && !log.Contains("GET /quorvel/config/" + services.Settings().appId + " 401"); ++i) {
        // Waits at most 200 times 10 ms, which is 2 s. The loop looks for the 401 because that
        // request is sent last.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Without a logged request the two searches below would pass on an empty log.
    ASSERT_TRUE(log.Contains("GET /quorvel/config/")) << log.All();
    EXPECT_EQ(log.All().find(password), std::string::npos);
    // 16 Base64 characters stand for the first 12 bytes, so a header logged only in part would be
    // found too.
    EXPECT_EQ(log.All().find(Base64Encode(credential).substr(0, 16)), std::string::npos);
}

}  // namespace
