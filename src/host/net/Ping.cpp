/*
 * Measures one round trip on a worker thread. The constructor parses the address and starts the
 * worker, which tries EchoMs and turns to ConnectMs only if no ping socket could be opened. Both
 * wait in WaitFor, which also watches `wakeFd` so that the destructor can end the wait early. The
 * result passes to the owner through `time`, published by setting `done`.
 */
#include "host/net/Ping.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>

#include "host/core/Log.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// Copied into the target when a Ping is constructed, so a running probe keeps the port it began
// with.
int fallbackPort = 80;

// Owns the descriptor, so every return path of a probe closes it; copying is barred because a copy
// would close it twice.
struct Socket {
    explicit Socket(int fd) : fd(fd) {}
    ~Socket() {
        if (fd >= 0) close(fd);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd = -1;
};

struct Target {
    sockaddr_storage address = {};
    socklen_t length = 0;
    const sockaddr* Address() const { return reinterpret_cast<const sockaddr*>(&address); }
    bool V4() const { return address.ss_family == AF_INET; }
};

std::optional<Target> ParseTarget(const std::string& ip, int port) {
    Target target;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&target.address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&target.address);
    if (inet_pton(AF_INET, ip.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(port));
        target.length = sizeof(sockaddr_in);
        return target;
    }
    if (inet_pton(AF_INET6, ip.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(port));
        target.length = sizeof(sockaddr_in6);
        return target;
    }
    return std::nullopt;
}

int ElapsedMs(Clock::time_point start) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// False on time-out or when the owner cancels through `wakeFd`.
bool WaitFor(int fd, short events, int wakeFd, Clock::time_point deadline) {
    pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    while (true) {
        // Recomputed each round so that a retry after EINTR does not extend the deadline. The cast
        // truncates: with 0.9 ms left it gives 0, which counts as timed out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        const int ready = poll(fds, 2, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        // A wake-up wins even if `fd` is ready too. Error events also count as ready, and the
        // caller learns the outcome from its next socket call.
        return ready > 0 && fds[1].revents == 0 && fds[0].revents != 0;
    }
}

// ICMP echo over an unprivileged ping socket; std::nullopt when the system allows none.
std::optional<int> EchoMs(const Target& target, int wakeFd, Clock::time_point deadline) {
    const int protocol = target.V4() ? static_cast<int>(IPPROTO_ICMP) : static_cast<int>(IPPROTO_ICMPV6);
    Socket sock(socket(target.address.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, protocol));
    // Only this case leads ProbeMs to the TCP fallback; later failures return -1, which ends the
    // probe.
    if (sock.fd < 0) return std::nullopt;
    constexpr uint16_t sequence = 1;
    // The kernel fills in the identifier and the checksum of ping sockets.
    struct {
        uint8_t type, code;
        uint16_t checksum, identifier, sequence;
    } request = {static_cast<uint8_t>(target.V4() ? 8 : 128), 0, 0, 0, htons(sequence)};
    const auto start = Clock::now();
    if (sendto(sock.fd, &request, sizeof(request), 0, target.Address(), target.length) < 0) return -1;
    // Reply types pair with the request types above: 0 answers 8 in ICMP, 129 answers 128 in
    // ICMPv6.
    const uint8_t replyType = target.V4() ? 0 : 129;
    // A message that is not the awaited reply is skipped, and waiting goes on under the same
    // deadline.
    while (WaitFor(sock.fd, POLLIN, wakeFd, deadline)) {
        uint8_t reply[128];
        const ssize_t received = recv(sock.fd, reply, sizeof(reply), 0);
        // Covers a failed recv as well. The signed cast matters: compared as unsigned, -1 would
        // look like a huge length.
        if (received < static_cast<ssize_t>(sizeof(request))) return -1;
        // The sequence is in network byte order, so bytes 00 01 give 1.
        const uint16_t replySequence = static_cast<uint16_t>((reply[6] << 8) | reply[7]);
        if (reply[0] == replyType && replySequence == sequence) return ElapsedMs(start);
    }
    return -1;
}

// A refused connection is an answer from the host too, so it counts as a round trip.
int ConnectMs(const Target& target, int wakeFd, Clock::time_point deadline) {
    Socket sock(socket(target.address.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (sock.fd < 0) return -1;
    const auto start = Clock::now();
    int error = 0;
    if (connect(sock.fd, target.Address(), target.length) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            // The socket turns writable once the attempt is settled either way; SO_ERROR then
            // tells whether it was accepted, refused or failed.
            if (!WaitFor(sock.fd, POLLOUT, wakeFd, deadline)) return -1;
            socklen_t length = sizeof(error);
            getsockopt(sock.fd, SOL_SOCKET, SO_ERROR, &error, &length);
        }
    }
    return error == 0 || error == ECONNREFUSED ? ElapsedMs(start) : -1;
}

// The worker's whole probe: ICMP where allowed, else the TCP fallback.
int ProbeMs(const Target& target, int wakeFd) {
    // One deadline covers both methods, so the fallback gets no fresh time-out.
    const auto deadline = Clock::now() + std::chrono::milliseconds(Ping::TimeoutMs);
    const auto echo = EchoMs(target, wakeFd, deadline);
    return echo ? *echo : ConnectMs(target, wakeFd, deadline);
}

}  // namespace

Ping::Ping(std::string ip) : ip(std::move(ip)) {
    // Uses the member, since the parameter of the same name has been moved from.
    const auto target = ParseTarget(this->ip, fallbackPort);
    if (target) wakeFd = eventfd(0, EFD_CLOEXEC);
    if (!target || wakeFd < 0) {
        Log::Warning("Ping: cannot probe \"" + this->ip + "\"" +
                     (target ? ": no event descriptor" : ": not an IP address"));
        // No worker exists here, so the probe is done at once and `time` stays -1.
        done.store(true, std::memory_order_release);
        return;
    }
    // The target is copied because it is local to the constructor; `this` must outlive the thread,
    // which the join in the destructor ensures.
    worker = std::thread([this, target = *target] {
        time = ProbeMs(target, wakeFd);
        // Stored after `time` with release order, so a thread that sees IsDone() true also sees
        // the finished time.
        done.store(true, std::memory_order_release);
    });
}

Ping::~Ping() {
    if (worker.joinable()) {
        // Wakes the worker's poll at once, so joining does not wait for the probe's time-out.
        const uint64_t one = 1;
        // The worker never reads the counter, so it stays non-zero and a later poll in the same
        // probe returns at once too.
        [[maybe_unused]] const ssize_t written = write(wakeFd, &one, sizeof(one));
        worker.join();
    }
    // Closed only after the join, because the worker may poll it until then.
    if (wakeFd >= 0) close(wakeFd);
}

void Ping::SetFallbackPort(int port) {
    fallbackPort = port;
}

}  // namespace host
