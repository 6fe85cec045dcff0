#pragma once

#include <string>
#include <vector>

#include "host/core/ClockHold.h"
#include "host/core/SingleInstance.h"

namespace host {
class HostObject;
}

namespace KrelbyLabs {

// Holds the app behind a no-network panel (game clock stopped, touches blocked) while the network is
// required and missing, reports ping times to analytics once a minute, and sends uploads that wait
// for the network as soon as it is back.
class ConnectionMonitor : public host::SingleInstance<ConnectionMonitor> {
  public:
    static void SetRequireInternet(bool value);
    // The latest monitor created.
    static ConnectionMonitor* Instance() { return instance; }
    static float AveragePing();
    static float MaxPing();

    bool IsRequiringInternet() const { return requireInternet; }
    bool IsHolding() const { return holding; }

    // Scene-set values.
    host::HostObject* wifiPanel = nullptr;
    float pingInterval = 5;
    float analyticsInterval = 60;
    // The probe target; empty: the host of the assessment service's address.
    std::string pingAddress;

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

  private:
    host::Routine _Probe(std::string address);
    void HoldOrRelease();
    void WatchForUploads();
    void SendPingData();

    static inline std::vector<int> pings;  // whole milliseconds of the probes since the last report

    bool requireInternet = false;
    bool holding = false;  // panel shown and clock stopped
    host::ClockHold clockHold;
    bool wasReachable = true;  // as last seen while uploads waited to be tried again
    host::Behaviour* raycaster = nullptr;
    double lastAnalyticsRecording = 0;
};

}  // namespace KrelbyLabs
