// The zibbo program on a device with no network at all: only loopback is up, where its own local
// services answer. Needs root for the network namespace; skipped otherwise.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "AppProcess.h"
#include "support/LoopbackOnlyNetwork.h"
#include "support/TempDir.h"

namespace {

using zibbo::testsupport::AppNetwork;
using zibbo::testsupport::LoopbackOnlyNetwork;
using zibbo::testsupport::RunApp;
using zibbo::testsupport::TempDir;
using zibbo::testsupport::TempEnvironment;

class OfflineRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!LoopbackOnlyNetwork::Available()) GTEST_SKIP() << "making a network namespace needs root";
    }
    std::string Script(const std::string& text) const {
        const std::string file = dir.Path() + "/run.script";
        std::ofstream(file) << text;
        return file;
    }

    TempDir dir{"zibbo-offline-run", TempEnvironment::Redirect};
};

TEST_F(OfflineRunTest, TheFirstScreenLeavesTheLogoForTheSignInOnTheAppsOwnServices) {
    const std::string file = Script("wait-for SplashCanvas/SignIn/AccountPanel/Submit 20\n");
    std::string output;
    EXPECT_EQ(RunApp({"--headless", "--script", file}, &output, AppNetwork::LoopbackOnly), 0) << output;
    EXPECT_NE(output.find("GET /quorvel/config/"), std::string::npos) << output;
}

// Services elsewhere cannot be reached: the app says it waits for them, and Quit ends it.
TEST_F(OfflineRunTest, WithServicesElsewhereTheFirstScreenWaitsForThemAndQuitEndsIt) {
    const std::string file = Script(
        "wait 7\n"
        "expect SplashCanvas/SignIn/StatusText Waiting for an internet connection...\n"
        "click SplashCanvas/SignIn/Quit\n");
    std::string output;
    EXPECT_EQ(RunApp({"--headless", "--services", "http://192.0.2.1:8710", "--script", file}, &output,
                     AppNetwork::LoopbackOnly),
              0)
        << output;
}

}  // namespace
