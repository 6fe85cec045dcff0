/*
 * Starts the Krelby manager against local HTTP servers and checks what start-up leaves behind: the
 * settings, the host's log, the in-app log, the child objects and the length of the longest frame.
 * RunStartup sets the maker URL, creates the manager and steps the host until start-up is done, so
 * the server, resource directory and time-out have to be ready before it is called. Bad, oversized
 * and stalled answers come from scripted servers, and a refused connection from a port whose
 * server has gone. Two further tests look at the in-app log alone, its length limit and its time
 * stamps.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "FreshSettings.h"

#include "settings/QVSettings.h"
#include "assessment/KYSettings.h"
#include "assessment/KrelbyManager.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/util/BuildSettings.h"
#include "host/util/Crypto.h"
#include "host/util/Paths.h"
#include "host/util/Prefs.h"
#include "support/LocalHttpServer.h"
#include "support/LocalServices.h"
#include "support/TempDir.h"

using KrelbyLabs::KrelbyManager;
using KrelbyLabs::KYSettings;

namespace {

class StartupTest : public FreshSettingsTest {
  protected:
    void SetUp() override {
        FreshSettingsTest::SetUp();
        // The in-app log is static, so lines from an earlier test could otherwise satisfy or upset
        // the searches made here.
        KrelbyManager::ClearLog();
    }

    // Runs start-up against `makerUrl` and returns the longest frame it took.
    double RunStartup(const std::string& makerUrl) {
        Quorvel::QVSettings::SetQuorvelURL(makerUrl);
        auto& manager = host::HostObject::Create("KrelbyManager").AddComponent<KrelbyManager>();
        double longest = 0;
        auto start = std::chrono::steady_clock::now();
        // The limit is real time: a start-up that never ends fails the expectation below after 20
        // s instead of hanging the run.
        while (!manager.IsStartupDone() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
            auto before = std::chrono::steady_clock::now();
            hostLoop.Step(host::HeadlessHost::DefaultStep);
            // Only the step is timed, not the pause after it, so a frame that blocks shows up at
            // its full length.
            longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
            // Lets the server's threads run while the client waits, instead of spinning through
            // frames.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(manager.IsStartupDone());
        return longest;
    }

    host::HeadlessHost hostLoop;
};

std::string ClientLog() {
    std::string all;
    // The newline after each line keeps a search from matching across the join of two lines.
    for (auto& line : KrelbyManager::Log()) all += line + "\n";
    return all;
}

}  // namespace

TEST_F(StartupTest, FetchesTheRemoteConfigurationFromTheLocalServices) {
    zibbo::testsupport::LocalServices services;
    // Capturing begins before start-up, so the checks that something is absent cover all that
    // start-up logs.
    host::LogCapture log;
    RunStartup(services.MakerUrl());

    EXPECT_EQ(KYSettings::ApiURL(), services.AssessmentUrl());
    EXPECT_EQ(KrelbyManager::RemoteConfiguration().value("apiBaseUrl", ""), services.AssessmentUrl());
    EXPECT_EQ(KYSettings::AppId(), services.Settings().appId);
    // The id is made at start-up but never shown.
    EXPECT_TRUE(log.Contains("Krelby Manager: Device ID - <withheld>"));
    // DeviceId returns the id that start-up stored, so this searches for the real value and not
    // for a new one.
    EXPECT_FALSE(log.Contains(KYSettings::DeviceId()));
    EXPECT_EQ(ClientLog().find(KYSettings::DeviceId()), std::string::npos);
    EXPECT_TRUE(log.Contains("KYSettings: Loading Krelby configuration"));
    EXPECT_TRUE(log.Contains("KYSettings: Loading remote Krelby configuration: \n{"));
    // The in-app log starts afresh before the client objects exist, so it keeps their first lines.
    EXPECT_EQ(ClientLog().find("Device ID"), std::string::npos);
    EXPECT_NE(ClientLog().find("KY communications manager: User-agent header - "), std::string::npos);
    EXPECT_NE(ClientLog().find("Krelby Manager: Fetching remote configuration"), std::string::npos);
    EXPECT_NE(host::HostObject::Find("KrelbyManager")->FindChild("CommunicationsManager"), nullptr);
    EXPECT_NE(host::HostObject::Find("KrelbyManager")->FindChild("Recorder"), nullptr);
    EXPECT_NE(host::HostObject::Find("KrelbyManager")->FindChild("FileManager"), nullptr);

    // The credential is searched for both as it is stored and in Base64, since either form would
    // give it away.
    const std::string credential = host::BuildSettings::Get("makerCredential");
    EXPECT_FALSE(log.Contains(credential));
    EXPECT_FALSE(log.Contains(host::Base64Encode(credential)));
    EXPECT_EQ(ClientLog().find(host::Base64Encode(credential)), std::string::npos);
}

namespace {

// One scripted answer and a piece of text the log must then contain. The body is a std::string
// because one of them is built at run time from 200,000 brackets.
struct BadAnswer {
    const char* name;
    int status;
    std::string body;
    const char* expectedLine;
};

}  // namespace

TEST_F(StartupTest, BadRemoteAnswersAreLoggedAndKeepThePackagedValues) {
    const BadAnswer cases[] = {
        {"partial JSON", 200, "{\"bufferSize\": 4, ", "Krelby Manager: Config file is not correct JSON; {\"bufferSize\": 4, "},
        {"JSON array", 200, "[{\"bufferSize\": 4}]", "Krelby Manager: Config file is not correct JSON; [{\"bufferSize\": 4}]"},
        {"wrong credential", 401, "{\"error\":\"unauthorised\"}", " ; 401{\"error\":\"unauthorised\"}"},
        {"server error", 500, "<html><body>oops</body></html>", " ; 500<html><body>oops</body></html>"},
        // Printing or walking it would recurse once a level, far past the stack.
        {"nested 100,000 deep", 200, "{\"bufferSize\": 4, \"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         "Krelby Manager: Config file is not correct JSON; {\"bufferSize\": 4, \"x\": [[[["},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zibbo::testsupport::LocalHttpServer server;
        // The handler refers to the current case, which outlives this round's server.
        server.Routes().Get(R"(/quorvel/config/.*)", [&](const httplib::Request&, httplib::Response& res) {
            res.status = c.status;
            res.set_content(c.body, "application/json");
        });
        server.Start();
        host::LogCapture log;
        KYSettings::ResetToDefaults();
        RunStartup(server.Url("/quorvel/"));
        EXPECT_TRUE(log.Contains(c.expectedLine)) << log.All();
        // A remote value of 4 that got through would be raised to 17, so reading 10 shows that
        // nothing of the object was applied.
        EXPECT_EQ(KYSettings::BufferSize(), 10);
        // The next round creates an object of the same name, so this one is destroyed and a frame
        // is run before that.
        host::HostObject::Destroy(*host::HostObject::Find("KrelbyManager"));
        hostLoop.RunFrames(1);
    }
}

TEST_F(StartupTest, HostileConfigurationBodiesAreCutAndEscaped) {
    // Five bytes of terminal control text come first, followed by 10 MiB of filler.
    const std::string body = "\x1b[2J\r" + std::string(10 * 1024 * 1024, 'z');
    zibbo::testsupport::LocalHttpServer server;
    server.Routes().Get(R"(/quorvel/config/.*)", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/json");
    });
    server.Start();
    host::LogCapture log;
    RunStartup(server.Url("/quorvel/"));
    EXPECT_TRUE(log.Contains("Krelby Manager: Config file is not correct JSON; \\x1B[2J\\x0Dzzz")) << log.All().substr(0, 500);
    // The count is that of the whole body, 5 + 10485760 = 10485765, and not of the part that was
    // kept.
    EXPECT_TRUE(log.Contains("... (" + std::to_string(body.size()) + " bytes)"));
    // The extra 100 bytes leave room for what is added around the cut text, such as the note with
    // the byte count.
    for (const auto& line : log.Lines()) EXPECT_LT(line.text.size(), host::Log::MaxLineBytes + 100);
    // The in-app log keeps its own lines, so the limit and the escaping are checked there
    // separately.
    for (const auto& line : KrelbyManager::Log()) {
        EXPECT_LT(line.size(), host::Log::MaxLineBytes + 100);
        EXPECT_EQ(line.find('\x1b'), std::string::npos);
    }
}

TEST_F(StartupTest, NoServerIsLoggedWithStatusZero) {
    // Starting a server and letting it go gives a port that was in use a moment ago and now has no
    // listener, so the connection is refused.
    int closedPort;
    {
        zibbo::testsupport::LocalHttpServer server;
        server.Start();
        closedPort = server.Port();
    }
    host::LogCapture log;
    RunStartup("http://127.0.0.1:" + std::to_string(closedPort) + "/quorvel/");
    EXPECT_TRUE(log.Contains("Krelby Manager: Could not load remote configuration - \n"));
    // No answer arrived, so 0 stands where an HTTP status would be.
    EXPECT_TRUE(log.Contains(" ; 0"));
}

TEST_F(StartupTest, AServerThatNeverAnswersTimesOutWithoutBlockingAFrame) {
    zibbo::testsupport::LocalHttpServer server;
    server.Routes().Get(R"(/quorvel/config/.*)", [&](const httplib::Request&, httplib::Response& res) {
        // The stall is far longer than the time-out of 3 s set below, so the answer cannot come
        // first. The time-out in turn ends well inside RunStartup's 20 s.
        server.Stall(std::chrono::seconds(30));
        res.status = 200;
    });
    server.Start();
    // A frame that waited on the request would last the whole time-out; anything well under it shows the
    // wait happened between frames, however loaded the machine is.
    KYSettings::SetRequestTimeout(3);
    host::LogCapture log;
    // The packaged record sets the time-out back to its value; keep ours by giving none.
    zibbo::testsupport::TempDir emptyResources;
    host::Paths::SetResourceDir(emptyResources.Path());
    double longestFrame = RunStartup(server.Url("/quorvel/"));
    EXPECT_TRUE(log.Contains("Krelby Manager: Could not load remote configuration - \n"));
    EXPECT_LT(longestFrame, 2.0);
}

TEST(KrelbyLog, KeepsOnlyTheNewestLinesOfALongRun) {
    // The loop supplies the clock for the stamps. No frame is run, so all the lines read 00:00.
    host::HeadlessHost hostLoop(0.1);
    KrelbyManager::ClearLog();
    for (int i = 0; i < 5000; ++i) KrelbyManager::AddToLog("line " + std::to_string(i));
    auto lines = KrelbyManager::Log();
    ASSERT_EQ(lines.size(), 1000u);
    // Of 5000 lines the last 1000 are kept, so the oldest one left is number 5000 - 1000 = 4000.
    EXPECT_EQ(lines.front(), "[00:00] line 4000");
    EXPECT_EQ(lines.back(), "[00:00] line 4999");
}

TEST(KrelbyLog, LinesAreStampedWithMinutesAndRoundedSeconds) {
    host::HeadlessHost hostLoop(0.1);
    KrelbyManager::ClearLog();
    hostLoop.RunSeconds(59.6);
    KrelbyManager::AddToLog("first");
    hostLoop.RunSeconds(65.7);
    KrelbyManager::AddToLog("second");
    auto lines = KrelbyManager::Log();
    ASSERT_EQ(lines.size(), 2u);
    // At 59.6 s the minutes are cut down to 0 while the seconds round up to 60, without a carry
    // into the minutes.
    EXPECT_EQ(lines[0], "[00:60] first");
    // 59.6 + 65.7 = 125.3 s, which is 2 minutes and 5.3 s, rounded to 5.
    EXPECT_EQ(lines[1], "[02:05] second");
}
