// The zibbo program on a device with no network at all: only loopback is up, where its own local
// services answer. Needs root for the network namespace; skipped otherwise.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "AppProcess.h"
#include "accounts/SignInRequests.h"
#include "common/ServiceDb.h"
#include "server/FamilyStore.h"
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

// A new family signs up with no network: the app's own services take its consent at once (no mail
// is written), the panel says the account is ready, and the first child leads to the title.
TEST_F(OfflineRunTest, ANewFamilySignsUpOnTheAppsOwnServicesAndReachesTheTitle) {
    const std::string panel = "SplashCanvas/SignIn/AccountPanel/";
    const std::string child = "SplashCanvas/SignIn/NewChildPanel/";
    const std::string file = Script(
        "wait-for " + panel + "Submit 20\n" +
        "click " + panel + "CreateAccountTab\n" +
        "type " + panel + "EmailRow/EmailField parent@example.org\n" +
        "type " + panel + "PasswordRow/PasswordField Daisy-chain-42\n" +
        "type " + panel + "RepeatPasswordRow/RepeatPasswordField Daisy-chain-42\n" +
        "click " + panel + "Submit\n" +
        "wait-for " + child + "AddChild 10\n" +
        "expect SplashCanvas/SignIn/StatusText " + SignInRequests::AccountReadyMessage + "\n" +
        "type " + child + "ChildNameRow/ChildNameField Sam\n" +
        "click " + child + "Age\n" +
        "click SplashCanvas/AgeList/Viewport/Content/Option3\n" +
        "click " + child + "AddChild\n" +
        "wait-for TitleCanvas/Column/Play 10\n" +
        "expect TitleCanvas/Column/UserButton Sam\n");
    const std::string data = dir.Path() + "/data";
    std::string output;
    ASSERT_EQ(RunApp({"--headless", "--data", data, "--script", file}, &output, AppNetwork::LoopbackOnly), 0) << output;
    zibbo::services::ServiceDb db(data + "/services/services.db");
    EXPECT_TRUE(zibbo::services::FamilyStore(db).Outbox("parent@example.org").empty());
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
