/*
 * Starts the services as a separate program and checks them from outside, through HTTP answers and
 * exit codes. ServiceProcess launches, stops or kills the program, and GetConfig sends one
 * authorised request whose success shows that it is really serving. The last test bypasses that
 * wrapper and runs the binary through the shell, since those command lines should end by
 * themselves.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "common/BasicAuth.h"
#include "server/LoadServiceSettings.h"
#include "support/LocalServices.h"
#include "support/ServiceProcess.h"

using zibbo::testsupport::ServiceProcess;

namespace {

// A failed load is recorded without ending the test, because a fatal ASSERT cannot be used in a
// function that returns a value.
zibbo::services::ServiceSettings BuildSettings() {
    auto loaded = zibbo::services::LoadServiceSettings(zibbo::testsupport::BuildResourceDir(), "");
    EXPECT_TRUE(loaded.ok) << loaded.message;
    return loaded.settings;
}

// The result converts to false when no HTTP answer arrived, so callers test it before reading the
// status; an error status still counts as an answer.
httplib::Result GetConfig(int port) {
    auto settings = BuildSettings();
    httplib::Client client("127.0.0.1", port);
    return client.Get("/quorvel/config/" + settings.appId,
                      {{"Authorization", " Basic " + zibbo::services::Base64Encode(settings.makerCredential)}});
}

TEST(ServerProcessTest, PrintsItsAddressServesAndStopsCleanly) {
    ServiceProcess process;
    ASSERT_TRUE(process.Started());
    EXPECT_EQ(process.BaseUrl(), "http://127.0.0.1:" + std::to_string(process.Port()) + "/");
    auto answer = GetConfig(process.Port());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(nlohmann::json::parse(answer->body).at("apiBaseUrl"), process.AssessmentUrl());
    // Kept before Stop, because the request below must go to the port the program had while it was
    // running.
    int port = process.Port();
    EXPECT_EQ(process.Stop(), 0) << "SIGTERM should end the program normally";
    EXPECT_FALSE(GetConfig(port)) << "nothing should answer once the program ended";
}

TEST(ServerProcessTest, AKilledProgramLeavesItsDataUsableForTheNext) {
    zibbo::testsupport::TempDir data;
    ServiceProcess::Options options;
    options.dataDir = data.Path();
    {
        ServiceProcess first(options);
        ASSERT_TRUE(first.Started());
        // An answered request proves the program was up and working on the data directory before
        // it is killed.
        ASSERT_TRUE(GetConfig(first.Port()));
        first.Kill();
    }
    ServiceProcess second(options);
    ASSERT_TRUE(second.Started());
    auto answer = GetConfig(second.Port());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
}

TEST(ServerProcessTest, CommandLineMistakesExitWithUsage) {
    const std::string bin = ZIBBO_SERVICES_BIN;
    // Help exits with 0, an unusable command line with 2, and a well-formed one whose resources
    // are missing with 1. 70000 is a number but lies above the highest port, 65535, and a
    // certificate without its key is refused too.
    const std::pair<std::string, int> cases[] = {
        {" --help", 0},
        {" --port abc", 2},
        {" --port 70000", 2},
        {" --bogus 1", 2},
        {" --port", 2},
        {" --tls-cert only.pem --port 0", 2},
        {" --port 0 --resources /nonexistent-resources", 1},
    };
    for (const auto& [args, expected] : cases) {
        // system() returns a wait status, not the exit code, so it has to be unpacked with the
        // macros below. It also waits for the program, so a case that began serving would block
        // here.
        int status = std::system((bin + args + " >/dev/null 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(status)) << args;
        EXPECT_EQ(WEXITSTATUS(status), expected) << args;
    }
}

}  // namespace
