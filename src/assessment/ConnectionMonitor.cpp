/*
 * Runs two activities side by side: a routine that probes the network and stores the times in a
 * static list, and per-frame work that holds or releases the app, retries waiting uploads and
 * reports the stored times. The static average and maximum read the same list, which is emptied
 * when a monitor is created and after each report.
 */
#include "assessment/ConnectionMonitor.h"

#include <algorithm>
#include <memory>
#include <numeric>

#include "assessment/KYCommunicationsManager.h"
#include "assessment/KYSettings.h"
#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/net/Network.h"
#include "host/net/Ping.h"
#include "host/ui/GraphicRaycaster.h"
#include "host/util/Analytics.h"
#include "host/util/DeviceInfo.h"

namespace KrelbyLabs {

// Has no effect while no monitor exists; the value is not kept for a later one.
void ConnectionMonitor::SetRequireInternet(bool value) {
    if (instance) instance->requireInternet = value;
}

float ConnectionMonitor::AveragePing() {
    if (pings.empty()) return 0;
    // Starting from 0.0 sums in floating point, so 20 and 25 give 22.5 rather than 22.
    return static_cast<float>(std::accumulate(pings.begin(), pings.end(), 0.0) / static_cast<double>(pings.size()));
}

float ConnectionMonitor::MaxPing() {
    if (pings.empty()) return 0;
    return static_cast<float>(*std::max_element(pings.begin(), pings.end()));
}

void ConnectionMonitor::OnCreate() {
    ReplaceInstance();
    pings.clear();
}

void ConnectionMonitor::OnStart() {
    // Scene values (panel, receiver, target) are in place once the scene is built.
    raycaster = Object().GetComponent<host::GraphicRaycaster>();
    std::string address = pingAddress.empty() ? host::Network::HostOf(KYSettings::ApiURL()) : pingAddress;
    StartRoutine(_Probe(address));
}

void ConnectionMonitor::OnDestroy() {
    // A monitor removed while it holds the app must not leave the game clock stopped.
    clockHold.Release();
    UnregisterInstance();
}

// The address is taken by value so the coroutine keeps its own copy after OnStart's local string
// is gone.
host::Routine ConnectionMonitor::_Probe(std::string address) {
    while (true) {
        auto probe = std::make_unique<host::Ping>(address);
        co_await *probe;
        // A probe that got no answer has no time to report.
        if (probe->Time() >= 0) pings.push_back(probe->Time());
        // Waits after the probe has finished, so the gap between two probe starts is the interval
        // plus the probe's own duration.
        co_await host::WaitSeconds{pingInterval};
    }
}

void ConnectionMonitor::OnFrame() {
    HoldOrRelease();
    WatchForUploads();
    if (host::GameClock::Time() - lastAnalyticsRecording > analyticsInterval) {
        SendPingData();
        // Cleared only after sending, since the report computes its average and maximum from this
        // list.
        pings.clear();
    }
}

void ConnectionMonitor::HoldOrRelease() {
    if (!requireInternet) return;
    bool reachable = host::Network::Reachability() != host::NetworkReachability::NotReachable;
    if (!reachable && !holding) {
        holding = true;
        if (wifiPanel) wifiPanel->SetActive(true);
        if (raycaster) raycaster->SetEnabled(true);
        clockHold.Hold();
    } else if (reachable && holding) {
        holding = false;
        if (wifiPanel) wifiPanel->SetActive(false);
        if (raycaster) raycaster->SetEnabled(false);
        // The requirement ends with the first recovery: a later loss does not hold the app until
        // SetRequireInternet(true) is called again.
        requireInternet = false;
        clockHold.Release();
    }
}

// Uploads that failed for want of a network wait out a pause; when it comes back they go at once.
void ConnectionMonitor::WatchForUploads() {
    if (!KYCommunicationsManager::HasUploadsToRetry()) return;
    bool reachable = host::Network::Reachability() != host::NetworkReachability::NotReachable;
    // Only a change from unreachable to reachable triggers the retry; a network that stays up
    // leaves the uploads to their own pause.
    if (reachable && !wasReachable) KYCommunicationsManager::RetryUploadsNow();
    wasReachable = reachable;
}

void ConnectionMonitor::SendPingData() {
    host::Analytics::Send("pingData", {{"connectionType", std::string(host::ToString(host::Network::Reachability()))},
                                       {"averagePing", AveragePing()},
                                       {"maxPing", MaxPing()},
                                       {"deviceModel", host::DeviceInfo::Model()},
                                       {"OS", host::DeviceInfo::OperatingSystem()}});
    lastAnalyticsRecording = host::GameClock::Time();
}

}  // namespace KrelbyLabs
