#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Ordered from worst to best, so the weakest of several routes is the smallest value.
enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalArea };

// "NotReachable", "ReachableViaCarrierDataNetwork" or "ReachableViaLocalAreaNetwork".
std::string_view ToString(NetworkReachability reachability);

// Whether the device has a route to the hosts of the app's services. Main thread only.
class Network {
  public:
    // The weakest route over the service hosts; with no hosts configured, the best network interface that is up.
    // Service hosts on loopback count as the local area network, so the app runs on its own local services
    // without the internet. Host names are not resolved (that could block): any network that is up counts.
    static NetworkReachability Reachability();

    // Host names, IP addresses or full URLs of the services.
    static void SetServiceHosts(const std::vector<std::string>& hostsOrUrls);
    // While the app's own services are down (ended, being started again), the hosts on loopback,
    // where they answer, cannot be reached.
    static void SetLocalServicesDown(bool down);
    // Tests pin the answer; std::nullopt returns to the real one.
    static void SetForcedReachability(std::optional<NetworkReachability> reachability);

    // Whether a host name or address is this device: "localhost" (and names under it), 127.0.0.0/8, ::1.
    static bool IsLoopbackHost(const std::string& host);

    // The host part of a URL ("http://user@[::1]:8710/v1/" gives "::1"); other text is returned as it is.
    static std::string HostOf(const std::string& hostOrUrl);
};

}  // namespace host
