#include "AppOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/TempDir.h"

namespace {

using zibbo::testsupport::TempDir;
using zibbo::testsupport::TempEnvironment;

// Parses `args` (without the program name) with `config` as the config file's text.
class AppOptionsTest : public ::testing::Test {
  protected:
    bool Parse(std::vector<std::string> args, const std::string& config = "") {
        // Empty text writes no file at all, so a second call without config reads the first call's
        // file again.
        if (!config.empty()) {
            std::filesystem::create_directories(AppOptions::ConfigFile().parent_path());
            std::ofstream(AppOptions::ConfigFile()) << config;
        }
        // The insert may move the strings, so it has to come before their addresses are taken for
        // argv.
        args.insert(args.begin(), "zibbo");
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        return options.Parse(static_cast<int>(argv.size()), argv.data(), error);
    }
    std::string Home() const { return std::getenv("HOME"); }

    TempDir dir{"zibbo-options", TempEnvironment::Redirect};
    AppOptions options;
    std::string error;
};

struct FlagCase {
    std::vector<std::string> args;
    std::string config;
    bool headless;
};

class FlagValueTest : public AppOptionsTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(FlagValueTest, FlagsTakeTheirValue) {
    ASSERT_TRUE(Parse(GetParam().args, GetParam().config)) << error;
    EXPECT_EQ(options.headless, GetParam().headless);
}

// A bare flag means true, in the file as on the command line. In the last case the file says yes
// and the command line false, and false wins.
INSTANTIATE_TEST_SUITE_P(Values, FlagValueTest,
                         ::testing::Values(FlagCase{{"--headless"}, "", true}, FlagCase{{"--headless=yes"}, "", true},
                                           FlagCase{{"--headless=TRUE"}, "", true},
                                           FlagCase{{"--headless=no"}, "", false},
                                           FlagCase{{"--headless=0"}, "", false}, FlagCase{{}, "headless\n", true},
                                           FlagCase{{}, "headless = no\n", false},
                                           FlagCase{{}, "headless = 1\n", true},
                                           FlagCase{{"--headless=false"}, "headless = yes\n", false}));

struct RefusedCase {
    std::vector<std::string> args;
    std::string config;
    std::string said;  // part of the error
};

class RefusedValueTest : public AppOptionsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedValueTest, IsRefusedWithTheReason) {
    EXPECT_FALSE(Parse(GetParam().args, GetParam().config));
    EXPECT_NE(error.find(GetParam().said), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Values, RefusedValueTest,
    ::testing::Values(RefusedCase{{"--headless=maybe"}, "", "yes or no"},
                      RefusedCase{{}, "# settings\nheadless = off\n", "zibbo.conf:2: --headless: say yes or no"},
                      RefusedCase{{"--after", "1e300"}, "", "from 0 to 86400"},
                      RefusedCase{{"--after", "86401"}, "", "from 0 to 86400"},
                      RefusedCase{{"--after", "inf"}, "", "from 0 to 86400"},
                      RefusedCase{{"--after", "nan"}, "", "from 0 to 86400"},
                      RefusedCase{{"--after", "-1"}, "", "from 0 to 86400"},
                      RefusedCase{{"--size", "99999999999x720"}, "", "from 640x480 to 16384x16384"},
                      RefusedCase{{"--size", "0x720"}, "", "from 640x480"},
                      RefusedCase{{"--size", "200x150"}, "", "from 640x480"},
                      RefusedCase{{"--size", "1280x"}, "", "from 640x480"},
                      RefusedCase{{"--data=~zibbo-no-such-user/kids"}, "", "no home folder"},
                      // What chooses a kind of run would turn every start from the menu into that run.
                      RefusedCase{{}, "help\n", "zibbo.conf:1: help chooses a kind of run"},
                      RefusedCase{{}, "screenshot = /tmp/a.png\n", "screenshot chooses a kind of run"},
                      RefusedCase{{}, "script = /tmp/a.script\n", "(--script), not in this file"},
                      RefusedCase{{}, "after = 5\n", "after chooses a kind of run"},
                      // Addresses the app could not talk to, or that would put a password in the log.
                      RefusedCase{{}, "services = ftp://nowhere\n", "\"ftp://nowhere\" must start with http://"},
                      RefusedCase{{"--services", "not a url"}, "", "\"not a url\" is not a web address"},
                      RefusedCase{{"--services", "http://127.0.0.1:8710/v1/"}, "", "must be an origin only"},
                      RefusedCase{{"--maker-url", "http://:8710/quorvel/"}, "", "is not a web address"},
                      RefusedCase{{"--ads-url", "https://parent:secret@example.org/ads"}, "", "user name or password"},
                      // Bytes that are not text are shown, not handed to the terminal.
                      RefusedCase{{}, std::string("sign-in = pa") + '\0' + "nel\x1b[2J\n", "not \"pa\\x00nel\\x1B[2J\""},
                      RefusedCase{{"--after", "1\n2"}, "", "not \"1\\x0A2\""},
                      RefusedCase{{"--sign-in", "\xff"}, "", "not \"\\xFF\""}));

TEST_F(AppOptionsTest, ServiceAddressesAreTakenAsGiven) {
    ASSERT_TRUE(Parse({"--services", "https://services.example.org:8443/"},
                      "ads-url = http://127.0.0.1:8710/ads/list?app=zibbo\n"))
        << error;
    EXPECT_EQ(options.servicesUrl, "https://services.example.org:8443");  // the app adds each path after it
    EXPECT_EQ(options.adsUrl, "http://127.0.0.1:8710/ads/list?app=zibbo");
}

TEST_F(AppOptionsTest, ShortHelpAndTheVersionAreCommandLineOptions) {
    ASSERT_TRUE(Parse({"-h"})) << error;
    EXPECT_TRUE(options.help);
    options = AppOptions{};
    ASSERT_TRUE(Parse({"--version"}, "speed = fast\n")) << error;
    EXPECT_TRUE(options.version);
    EXPECT_FALSE(options.configError.empty());
}

TEST_F(AppOptionsTest, TheLongestRunIsTaken) {
    ASSERT_TRUE(Parse({"--after", "86400"})) << error;
    EXPECT_EQ(options.after, 86400);
}

TEST_F(AppOptionsTest, HelpIsShownDespiteABrokenConfigFile) {
    ASSERT_TRUE(Parse({"--help"}, "speed = fast\n")) << error;
    EXPECT_TRUE(options.help);
    EXPECT_NE(options.configError.find("unknown option \"--speed\""), std::string::npos) << options.configError;

    options = AppOptions{};
    EXPECT_FALSE(Parse({}));
    EXPECT_NE(error.find("zibbo.conf:1: unknown option \"--speed\""), std::string::npos) << error;
}

// The tilde stands for HOME when alone or before a slash, while ~root gives that user's home,
// expected here to be /root.
TEST_F(AppOptionsTest, TildeStartsAPathAtTheHomeFolder) {
    ASSERT_TRUE(Parse({"--data=~/kids", "--screenshot", "~"}, "fonts = ~/fonts\ntrusted-ca = ~root/ca.pem\n"))
        << error;
    EXPECT_EQ(options.dataDir, Home() + "/kids");
    EXPECT_EQ(options.screenshot, Home());
    EXPECT_EQ(options.fontDir, Home() + "/fonts");
    EXPECT_EQ(options.trustedCaFile, "/root/ca.pem");
}

// The second Parse still reads /tmp/kids from the file, so it also shows the command line winning.
TEST_F(AppOptionsTest, OnlyACommandLineDataFolderCountsAsGivenThere) {
    ASSERT_TRUE(Parse({}, "data = /tmp/kids\n")) << error;
    EXPECT_FALSE(options.dataOnCommandLine);
    options = AppOptions{};
    ASSERT_TRUE(Parse({"--data", "/tmp/other"})) << error;
    EXPECT_TRUE(options.dataOnCommandLine);
    EXPECT_EQ(options.dataDir, "/tmp/other");
}

}  // namespace
