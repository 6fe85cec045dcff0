/*
 * Checks how a required internet connection stops and restarts the app, and how ping figures reach
 * analytics. The fixture builds a canvas with a disabled raycaster, a hidden panel and the
 * monitor, then runs one frame. A test forces a reachability value, usually sets the requirement,
 * steps frames and reads the outcome from the panel, the raycaster and the time scale of the game
 * clock. Forced reachability, the requirement and the analytics sink are static state reaching
 * beyond the fixture, so the destructor puts the first and last back.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "assessment/ConnectionMonitor.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/ClockHold.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/net/Network.h"
#include "host/ui/GraphicRaycaster.h"
#include "host/util/Analytics.h"
#include "host/util/Paths.h"
#include "support/TempDir.h"

using host::NetworkReachability;
using KrelbyLabs::ConnectionMonitor;

namespace {

class ConnectionMonitorTest : public ::testing::Test {
  protected:
    // The members are already built when this body runs, so the host exists before objects are
    // created. The panel and ping address are assigned before the first frame, so frame work in
    // the monitor sees both.
    ConnectionMonitorTest() {
        host::Paths::SetDataDir(dir.Path() + "/data");
        host::Analytics::SetSink([this](const std::string& name, const nlohmann::json& values) {
            // Other analytics events are dropped, which lets a test count the entries in events
            // directly.
            if (name == "pingData") events.push_back(values);
        });
        auto& canvas = host::HostObject::Create("Canvas");
        raycaster = &canvas.AddComponent<host::GraphicRaycaster>();
        raycaster->SetEnabled(false);
        panel = &host::HostObject::Create("NoNetworkPanel", &canvas);
        panel->SetActive(false);
        monitor = &canvas.AddComponent<ConnectionMonitor>();
        monitor->wifiPanel = panel;
        monitor->pingAddress = "127.0.0.1";
        host.RunFrames(1);
    }
    // The sink captures this, so it has to go while events still exists; a destructor body runs
    // before the members are destroyed.
    ~ConnectionMonitorTest() override {
        host::Network::SetForcedReachability(std::nullopt);
        host::Analytics::SetSink(nullptr);
    }

    // Declared before host, so it is destroyed after it and the folder outlasts the host.
    zibbo::testsupport::TempDir dir{"zibbo-monitor", zibbo::testsupport::TempEnvironment::Redirect};
    host::HeadlessHost host;
    host::GraphicRaycaster* raycaster = nullptr;
    host::HostObject* panel = nullptr;
    ConnectionMonitor* monitor = nullptr;
    std::vector<nlohmann::json> events;
};

TEST_F(ConnectionMonitorTest, OfflineWithoutTheRequirementShowsNothing) {
    host::Network::SetForcedReachability(NetworkReachability::NotReachable);
    // Being offline is not enough by itself: the requirement is unset here, so the clock keeps its
    // normal scale of 1.
    host.RunFrames(3);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(host::GameClock::TimeScale(), 1);
}

TEST_F(ConnectionMonitorTest, RequiredAndOfflineHoldsTheAppUntilTheNetworkReturns) {
    host::Network::SetForcedReachability(NetworkReachability::NotReachable);
    // No frame runs between going offline and setting the requirement, so the single frame below
    // meets both conditions at once.
    ConnectionMonitor::SetRequireInternet(true);
    host.RunFrames(1);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(raycaster->IsEnabled());
    EXPECT_EQ(host::GameClock::TimeScale(), 0);
    // Sampled once the scale is 0; thirty more frames must then leave exactly this value.
    double held = host::GameClock::Time();
    host.RunFrames(30);
    EXPECT_DOUBLE_EQ(host::GameClock::Time(), held);  // timed waits stand still

    host::Network::SetForcedReachability(NetworkReachability::ViaLocalArea);
    host.RunFrames(1);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(raycaster->IsEnabled());
    EXPECT_EQ(host::GameClock::TimeScale(), 1);
    // Nothing here calls SetRequireInternet(false): the return of the network ends the requirement
    // by itself.
    EXPECT_FALSE(monitor->IsRequiringInternet());

    // The requirement ended: going offline again shows nothing until it is set again.
    host::Network::SetForcedReachability(NetworkReachability::NotReachable);
    host.RunFrames(2);
    EXPECT_FALSE(panel->ActiveSelf());
}

TEST_F(ConnectionMonitorTest, WithoutAPanelTheClockIsStillReleased) {
    // The panel is taken away after the fixture's first frame, so the monitor has to cope with a
    // null panel both when it holds the clock and when it lets go.
    monitor->wifiPanel = nullptr;
    host::Network::SetForcedReachability(NetworkReachability::NotReachable);
    ConnectionMonitor::SetRequireInternet(true);
    host.RunFrames(1);
    EXPECT_EQ(host::GameClock::TimeScale(), 0);
    host::Network::SetForcedReachability(NetworkReachability::ViaCarrier);
    host.RunFrames(1);
    EXPECT_EQ(host::GameClock::TimeScale(), 1);
}

TEST_F(ConnectionMonitorTest, RemovingTheMonitorWhileItHoldsTheAppRestartsTheClock) {
    host::Network::SetForcedReachability(NetworkReachability::NotReachable);
    ConnectionMonitor::SetRequireInternet(true);
    host.RunFrames(1);
    // Without this hold the final check for a scale of 1 would pass without proving a release.
    ASSERT_EQ(host::GameClock::TimeScale(), 0);
    // Destroys just the component, not its canvas. A frame runs before the checks, and the
    // fixture's monitor pointer is not used again.
    host::HostObject::Destroy(*monitor);
    host.RunFrames(1);
    EXPECT_EQ(ConnectionMonitor::Instance(), nullptr);
    EXPECT_EQ(host::GameClock::TimeScale(), 1);
}

TEST_F(ConnectionMonitorTest, ReleasingItsHoldLeavesOtherHoldsInForce) {
    // A second, independent holder. Two holds become one when the network returns, so the scale
    // stays 0 until the gate lets go as well.
    host::ClockHold gate;
    gate.Hold();
    host::Network::SetForcedReachability(NetworkReachability::NotReachable);
    ConnectionMonitor::SetRequireInternet(true);
    host.RunFrames(1);
    host::Network::SetForcedReachability(NetworkReachability::ViaLocalArea);
    host.RunFrames(1);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(host::GameClock::TimeScale(), 0);  // the gate still holds the app
    gate.Release();
    // No frame runs after Release, so the scale has to change within the call.
    EXPECT_EQ(host::GameClock::TimeScale(), 1);
}

TEST_F(ConnectionMonitorTest, PingDataIsSentOnceAMinuteAndStartsAfresh) {
    host::Network::SetForcedReachability(NetworkReachability::ViaLocalArea);
    // Loopback probes answer quickly; run until some have completed, then past the minute.
    ASSERT_TRUE(host.RunUntilReal(
        [] {
            return ConnectionMonitor::MaxPing() >= 0 && ConnectionMonitor::AveragePing() >= 0 &&
                   host::GameClock::Time() > 20;
        },
        20));
    // The clock is just past 20 here, so a limit of 70 reaches about 90: beyond the first minute,
    // short of the second at 120.
    host.RunUntil([&] { return !events.empty(); }, 70);
    ASSERT_EQ(events.size(), 1u);
    const auto& values = events[0];
    EXPECT_EQ(values.at("connectionType"), "ReachableViaLocalAreaNetwork");
    // Compares the two figures with each other because real probe times vary by machine; a maximum
    // cannot be below the average of the same samples.
    EXPECT_GE(values.at("maxPing").get<double>(), values.at("averagePing").get<double>());
    EXPECT_TRUE(values.contains("deviceModel"));
    EXPECT_TRUE(values.contains("OS"));
    EXPECT_EQ(ConnectionMonitor::AveragePing(), 0);  // the next minute starts with an empty list
    EXPECT_EQ(ConnectionMonitor::MaxPing(), 0);
}

}  // namespace
