/*
 * Runs the services within the test process and plays the parts of family and parent for a test.
 * The constructor loads the settings against the fresh data directory, then starts on a free port.
 * Stop and Resume keep one port across the gap, while Restart asks for a free one again. The
 * helpers open their stores on the running services' own database, so both sides work on the same
 * accounts and mails.
 */
#include "support/LocalServices.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <regex>

#include "server/AssessmentStore.h"
#include "server/FamilyStore.h"
#include "server/LoadServiceSettings.h"

namespace zibbo::testsupport {

std::string BuildResourceDir() {
    if (const char* build = std::getenv("ZIBBO_BUILD_DIR"); build && *build) return std::string(build) + "/resources";
    return ZIBBO_RESOURCE_DIR;
}

LocalServices::LocalServices() : LocalServices(Options{}) {}

// dataDir is declared before services, so its path is ready when LoadSettings runs in this
// initialiser.
LocalServices::LocalServices(const Options& options)
    : services(LoadSettings(dataDir.Path(), options), options.tlsCertFile, options.tlsKeyFile) {
    Start();
}

std::string LocalServices::ChildToken(const std::string& name) {
    services::AssessmentStore store(Db());
    const std::string family = name + ".family@example.org";
    store.CreateAccount(services::AccountKind::Group, family, "family-pw", "Family", family, true);
    auto session = store.Authenticate(services::AccountKind::Group, family, "family-pw");
    auto child = store.CreateUser(session.accountId, name, "");
    return child ? child->token : "";
}

void LocalServices::Restart() {
    services.Stop();
    Start();
}

void LocalServices::FollowConsentLink(const std::string& email) {
    auto outbox = services::FamilyStore(Db()).Outbox(email);
    ASSERT_FALSE(outbox.empty()) << "no mail to " << email;
    std::smatch link;
    ASSERT_TRUE(std::regex_search(outbox.back().body, link, std::regex(R"(https?://[^/]+(/\S+))")));
    httplib::Client browser("127.0.0.1", Port());
    auto answer = browser.Get(link[1].str().c_str());
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200);
}

void LocalServices::Stop() {
    // Must be read before the stop, since Resume binds this number again; 0 means Stop was not
    // called.
    stoppedPort = services.Port();
    services.Stop();
}

void LocalServices::Resume() {
    ASSERT_NE(stoppedPort, 0) << "Resume without Stop";
    EXPECT_EQ(services.Start("127.0.0.1", stoppedPort), stoppedPort) << "the port was taken meanwhile (see the log)";
}

services::ServiceSettings LocalServices::LoadSettings(const std::string& dataDir, const Options& options) {
    auto loaded = services::LoadServiceSettings(BuildResourceDir(), dataDir);
    EXPECT_TRUE(loaded.ok) << loaded.message;
    loaded.settings.consentAtOnce = options.consentAtOnce;
    return loaded.settings;
}

void LocalServices::Start() {
    EXPECT_NE(services.Start("127.0.0.1", 0), 0) << "the local services did not start (see the log)";
}

}  // namespace zibbo::testsupport
