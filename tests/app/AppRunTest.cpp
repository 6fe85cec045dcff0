// The zibbo program as a user runs it: how it stops, and what it says when it cannot start.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "AppOptions.h"
#include "AppProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using zibbo::testsupport::AppProcess;
using zibbo::testsupport::RunApp;
using zibbo::testsupport::TempDir;
using zibbo::testsupport::TempEnvironment;

bool Listening(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

class AppRunTest : public ::testing::Test {
  protected:
    std::string Picture() const { return dir.Path() + "/shot.png"; }
    // The variable must be set when this is called, because a path cannot be built from a null
    // pointer.
    fs::path RealDataDir() const { return fs::path(std::getenv("XDG_DATA_HOME")) / "zibbo"; }

    TempDir dir{"zibbo-app-run", TempEnvironment::Redirect};
};

// One way of ending a run. An argument equal to PICTURE is a placeholder that the test swaps for
// the fixture's picture path, since the cases are built before any temporary folder exists.
struct StopCase {
    const char* name;
    std::vector<std::string> args;  // a run far longer than the test
    int signal;
    bool toGroup;  // as Ctrl-C in a terminal sends it
};

class AppStopTest : public AppRunTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(AppStopTest, ASignalEndsTheRunAndItsServices) {
    std::vector<std::string> args = GetParam().args;
    for (auto& arg : args) {
        if (arg == "PICTURE") arg = Picture();
    }
    AppProcess app(args);
    // The signal waits for this log line, because ServicesPort reads the port from the log and
    // gives 0 when it finds none.
    ASSERT_TRUE(app.WaitForOutput("App: adsUrl = ")) << app.Output();
    const int port = app.ServicesPort();
    ASSERT_GT(port, 0) << app.Output();
    // SignalGroup reaches every process in the program's group, while Signal leaves the program to
    // pass the stop on by itself.
    if (GetParam().toGroup) {
        app.SignalGroup(GetParam().signal);
    } else {
        app.Signal(GetParam().signal);
    }
    // SIGTERM is 15 and SIGINT is 2, so the statuses are 143 and 130. A run still going after ten
    // seconds gives -1 and fails here. Wait also comes before the checks below because only then
    // is the output complete.
    EXPECT_EQ(app.Wait(std::chrono::seconds(10)), 128 + GetParam().signal) << app.Output();
    EXPECT_NE(app.Output().find("Services: local services stopped"), std::string::npos) << app.Output();
    EXPECT_FALSE(Listening(port)) << "the services outlived the app";
    EXPECT_FALSE(fs::exists(Picture())) << "a picture of a run that did not finish";
}

// The lambda makes each case's name the end of its test name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Runs, AppStopTest,
    ::testing::Values(StopCase{"ScreenshotTerm", {"--screenshot", "PICTURE", "--after", "80000"}, SIGTERM, false},
                      StopCase{"ScreenshotCtrlC", {"--screenshot", "PICTURE", "--after", "80000"}, SIGINT, true},
                      StopCase{"HeadlessTerm", {"--headless", "--after", "600"}, SIGTERM, false},
                      StopCase{"HeadlessCtrlC", {"--headless", "--after", "600"}, SIGINT, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AppRunTest, MissingFontsStopTheAppWithAMessage) {
    std::string output;
    EXPECT_EQ(RunApp({"--fonts", dir.Path() + "/no-fonts", "--screenshot", Picture()}, &output), 1);
    EXPECT_NE(output.find("The font Andika was not found in " + dir.Path() + "/no-fonts"), std::string::npos)
        << output;
    EXPECT_FALSE(fs::exists(Picture()));
}

TEST_F(AppRunTest, ADataFolderThatCannotBeWrittenStopsTheAppWithAMessage) {
    const std::string blocker = dir.Path() + "/a-file";
    // A path below a regular file can never become a folder, even for root, which would pass over
    // permission bits. The temporary stream closes at the end of this statement, so the file is in
    // place before the program starts.
    std::ofstream(blocker) << "not a folder";
    std::string output;
    EXPECT_EQ(RunApp({"--data", blocker + "/zibbo", "--headless", "--after", "5"}, &output), 1);
    EXPECT_NE(output.find("Zibbo cannot save in its data folder " + blocker + "/zibbo"), std::string::npos)
        << output;
    EXPECT_EQ(output.find("Services: local services at"), std::string::npos) << "started although it cannot run";
}

TEST_F(AppRunTest, AScreenshotLeavesTheRealDataAlone) {
    std::string output;
    ASSERT_EQ(RunApp({"--screenshot", Picture(), "--after", "0.5"}, &output), 0) << output;
    // The picture proves that the run did its work, so the absent folder checked next means more
    // than a program that did nothing.
    EXPECT_TRUE(fs::exists(Picture()));
    EXPECT_FALSE(fs::exists(RealDataDir())) << output;

    const std::string named = dir.Path() + "/named";
    ASSERT_EQ(RunApp({"--screenshot", Picture(), "--after", "0.5", "--data", named}, &output), 0) << output;
    EXPECT_TRUE(fs::exists(fs::path(named) / "prefs.sqlite")) << "a data folder named on the command line is used";
}

// A name mistyped on the command line is told with the names there are, before anything starts.
TEST_F(AppRunTest, AnUnknownSceneIsToldWithTheScenesThereAre) {
    std::string output;
    EXPECT_EQ(RunApp({"--scene", "Titel", "--headless"}, &output), 2);
    EXPECT_NE(output.find("no scene named \"Titel\"; the scenes are "), std::string::npos) << output;
    // The mistyped "Titel" does not contain "Title", so a match must come from the list of scenes
    // and not from the echoed argument.
    for (const char* scene : {"Splash", "Title", "Phonics", "Listen"}) {
        EXPECT_NE(output.find(scene), std::string::npos) << output;
    }
    EXPECT_EQ(output.find("zibbo-services listening"), std::string::npos) << "started although it cannot run";
}

TEST_F(AppRunTest, TheVersionIsShown) {
    std::string output;
    EXPECT_EQ(RunApp({"--version"}, &output), 0);
    // The whole output is compared, so a single extra log line fails this. The version macro must
    // be a string literal, as it is joined to its neighbours at compile time.
    EXPECT_EQ(output, "zibbo (Zibbo Phonics) " ZIBBO_APP_VERSION "\n");
}

// The manual page is written by hand: every option the program takes must be in it.
TEST(ManualPage, NamesEveryOption) {
    std::ifstream in(std::string(ZIBBO_SOURCE_DIR) + "/packaging/man/zibbo.1");
    const std::string page{std::istreambuf_iterator<char>(in), {}};
    // A page that could not be opened reads as empty and stops here, before each option is
    // reported missing.
    ASSERT_FALSE(page.empty());
    std::string usage = AppOptions::Usage();
    // An option counts when it opens a usage line after exactly two spaces. Adding 3 to the match
    // skips the newline and both spaces, landing on the first dash, and the name runs to the next
    // space or newline.
    for (size_t at = usage.find("\n  --"); at != std::string::npos; at = usage.find("\n  --", at + 1)) {
        const size_t start = at + 3, end = usage.find_first_of(" \n", start);
        std::string option = usage.substr(start, end - start), roff;
        // The page is roff source, where a literal dash is written with a backslash, so
        // "--list-widgets" is searched for as "\-\-list\-widgets".
        for (char c : option) roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.find(roff), std::string::npos) << option;
    }
}

}  // namespace
