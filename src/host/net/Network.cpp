/*
 * Estimates how well the configured service hosts can be reached, without sending them any
 * traffic. Setters store hosts and overrides in one shared state, which each reachability query
 * reads afresh. A numeric address is matched to the interface its kernel route uses, a loopback
 * host depends on the local services flag, and any other name falls back to the best interface
 * that is up. The weakest result over the hosts is the answer.
 */
#include "host/net/Network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

namespace host {

namespace {

struct NetworkState {
    std::vector<std::string> hosts;
    std::optional<NetworkReachability> forced;
    bool localServicesDown = false;
};

// Built on first use, so the setters may be called during static initialisation; no lock guards
// it.
NetworkState& State() {
    static NetworkState state;
    return state;
}

// Mobile data modems as Linux and Android name them.
NetworkReachability KindOfInterface(std::string_view name) {
    constexpr std::array carrierPrefixes{"wwan", "wwp", "rmnet", "ccmni", "ppp"};
    // A prefix match covers numbered interfaces: "rmnet0" counts as carrier, while "eth0" or
    // "wlan0" matches nothing and counts as local area.
    const bool carrier = std::any_of(carrierPrefixes.begin(), carrierPrefixes.end(),
                                     [&](const char* prefix) { return name.starts_with(prefix); });
    return carrier ? NetworkReachability::ViaCarrier : NetworkReachability::ViaLocalArea;
}

// Compares the address bytes only. Ports are left out because a connected socket has a local port
// while an interface entry has none. Families other than IPv4 are read as IPv6, so callers must
// pass only those two.
bool SameAddress(const sockaddr* a, const sockaddr_storage& b) {
    if (a->sa_family != b.ss_family) return false;
    if (a->sa_family == AF_INET) {
        return reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr ==
               reinterpret_cast<const sockaddr_in*>(&b)->sin_addr.s_addr;
    }
    return std::memcmp(&reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr,
                       &reinterpret_cast<const sockaddr_in6*>(&b)->sin6_addr, sizeof(in6_addr)) == 0;
}

// The best interface that is up with an address; with `local` given, only the interface that owns it.
NetworkReachability InterfaceReachability(const sockaddr_storage* local = nullptr) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    auto best = NetworkReachability::NotReachable;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        const sockaddr* address = entry->ifa_addr;
        if (!address || (address->sa_family != AF_INET && address->sa_family != AF_INET6)) continue;
        const bool usable = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        // When looking for the owner of a local address, the flags are not checked, since the
        // kernel has already chosen that address; loopback is skipped only in the general search.
        if (local ? !SameAddress(address, *local) : (!usable || (entry->ifa_flags & IFF_LOOPBACK))) continue;
        // Relies on the enum running from worst to best: with a modem and a wired interface both
        // up, the result is ViaLocalArea.
        best = std::max(best, KindOfInterface(entry->ifa_name));
    }
    freeifaddrs(list);
    return best;
}

// Accepts numeric addresses only, so it never waits on a name lookup. On false, length is left
// untouched and address holds nothing to use.
bool ParseAddress(const std::string& host, sockaddr_storage& address, socklen_t& length) {
    address = {};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        // The port only completes the address for connect(); no datagram is ever sent to it.
        v4->sin_port = htons(9);
        length = sizeof(sockaddr_in);
        return true;
    }
    if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(9);
        length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

// A null address means the host is a name, which is then judged by its text alone.
bool IsLoopback(const std::string& host, const sockaddr_storage* address) {
    std::string lower = host;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "localhost" || lower.ends_with(".localhost")) return true;
    if (!address) return false;
    if (address->ss_family == AF_INET) {
        return (ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr) >> 24) == 127;
    }
    const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
}

// Connecting a UDP socket asks the kernel for a route and sends nothing.
NetworkReachability RouteReachability(const sockaddr_storage& target, socklen_t length) {
    const int sock = socket(target.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sock < 0) return NetworkReachability::NotReachable;
    sockaddr_storage local = {};
    socklen_t localLength = sizeof(local);
    // After connect() succeeds, getsockname() gives the source address the kernel picked for this
    // route, which is what identifies the interface.
    const bool routed = connect(sock, reinterpret_cast<const sockaddr*>(&target), length) == 0 &&
                        getsockname(sock, reinterpret_cast<sockaddr*>(&local), &localLength) == 0;
    close(sock);
    if (!routed) return NetworkReachability::NotReachable;
    const auto kind = InterfaceReachability(&local);
    // An address no interface lists (a tunnel, a namespace quirk) still has a route.
    return kind == NetworkReachability::NotReachable ? NetworkReachability::ViaLocalArea : kind;
}

NetworkReachability HostReachability(const std::string& host, bool localServicesDown) {
    sockaddr_storage address;
    socklen_t length = 0;
    const bool numeric = ParseAddress(host, address, length);
    // Loopback is decided before any route is asked for, because the kernel has a route to it even
    // while the local services are down.
    if (IsLoopback(host, numeric ? &address : nullptr)) {
        return localServicesDown ? NetworkReachability::NotReachable : NetworkReachability::ViaLocalArea;
    }
    return numeric ? RouteReachability(address, length) : InterfaceReachability();
}

}  // namespace

std::string_view ToString(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::ViaCarrier:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ViaLocalArea:
            return "ReachableViaLocalAreaNetwork";
        case NetworkReachability::NotReachable:
            break;
    }
    return "NotReachable";
}

NetworkReachability Network::Reachability() {
    const auto& state = State();
    // A forced value wins over everything, including the host list and the local services flag.
    if (state.forced) return *state.forced;
    if (state.hosts.empty()) return InterfaceReachability();
    // Starts at the best value, so each host can only lower it: one loopback host and one reached
    // over a modem give ViaCarrier.
    auto weakest = NetworkReachability::ViaLocalArea;
    for (const auto& host : state.hosts) weakest = std::min(weakest, HostReachability(host, state.localServicesDown));
    return weakest;
}

void Network::SetServiceHosts(const std::vector<std::string>& hostsOrUrls) {
    auto& hosts = State().hosts;
    // Each call replaces the previous list; empty hosts and exact repeats are dropped, so a host
    // shared by several URLs is probed once per query.
    hosts.clear();
    for (const auto& entry : hostsOrUrls) {
        std::string host = HostOf(entry);
        if (!host.empty() && std::find(hosts.begin(), hosts.end(), host) == hosts.end()) hosts.push_back(host);
    }
}

void Network::SetLocalServicesDown(bool down) {
    State().localServicesDown = down;
}

void Network::SetForcedReachability(std::optional<NetworkReachability> reachability) {
    State().forced = reachability;
}

bool Network::IsLoopbackHost(const std::string& host) {
    sockaddr_storage address;
    socklen_t length = 0;
    return IsLoopback(host, ParseAddress(host, address, length) ? &address : nullptr);
}

std::string Network::HostOf(const std::string& hostOrUrl) {
    const auto scheme = hostOrUrl.find("://");
    if (scheme == std::string::npos) return hostOrUrl;
    std::string authority = hostOrUrl.substr(scheme + 3);
    // The path, query and fragment go first, so an '@' or ':' inside them is not taken for part of
    // the authority.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
    // Bracketed IPv6 is handled before the port is cut, as its own colons would otherwise end the
    // host early.
    if (authority.starts_with('[')) return authority.substr(1, authority.find(']') - 1);
    return authority.substr(0, authority.find(':'));
}

}  // namespace host
