// The start-up report prints what a server sent: cut and made printable, however large or strange.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "StartupReport.h"
#include "assessment/KYSettings.h"
#include "assessment/KrelbyManager.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "settings/QVSettings.h"
#include "support/LocalHttpServer.h"
#include "support/TempDir.h"

namespace {

TEST(StartupReportTest, RemoteValuesAreCutEscapedAndFew) {
    zibbo::testsupport::TempDir dir{"zibbo-report", zibbo::testsupport::TempEnvironment::Redirect};
    nlohmann::json config = {{"bufferSize", 20},
                             {"a-huge", std::string(20 * 1024 * 1024, 'z')},
                             {"apiBaseUrl", "https://assess.example.org/v1/\r\nX-Evil: 1"},
                             {"colour\x1b[2J", "\xc2\x9b" "31m"}};
    for (int i = 0; i < 10000; ++i) config["extra" + std::to_string(i)] = i;
    zibbo::testsupport::LocalHttpServer server;
    server.Routes().Get(R"(/quorvel/config/.*)", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(config.dump(), "application/json");
    });
    server.Start();
    host::HeadlessHost host;
    KrelbyLabs::KYSettings::ResetToDefaults();
    Quorvel::QVSettings::SetQuorvelURL(server.Url("/quorvel/"));
    auto& manager = host::HostObject::Create("KrelbyManager").AddComponent<KrelbyLabs::KrelbyManager>();
    ASSERT_TRUE(host.RunUntilReal([&] { return manager.IsStartupDone(); }, 20));
    ASSERT_EQ(KrelbyLabs::KYSettings::BufferSize(), 20) << "the configuration was read";

    const std::string report = StartupReport();
    EXPECT_LT(report.size(), 20000u);
    EXPECT_NE(report.find("... (" + std::to_string(20 * 1024 * 1024 + 2) + " bytes)"), std::string::npos);
    EXPECT_NE(report.find("more members"), std::string::npos);
    for (const char* raw : {"\r", "\x1b", "\xc2\x9b"}) EXPECT_EQ(report.find(raw), std::string::npos);
    EXPECT_EQ(report.find("X-Evil: 1\n"), std::string::npos);
}

}  // namespace
