#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace host {

// One round-trip probe to an IP address, started at construction. It runs on a worker thread, so the
// frame never waits: poll IsDone() each frame. ICMP echo where the system allows unprivileged ping
// sockets, else the time a TCP connect to the fallback port takes to be answered (accepted or refused).
class Ping {
  public:
    // A probe without an answer by then fails.
    static constexpr int TimeoutMs = 5000;

    explicit Ping(std::string ip);
    ~Ping();  // cancels a probe still running without waiting for it
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    bool IsDone() const { return done.load(std::memory_order_acquire); }
    // Round-trip time in whole milliseconds; -1 on failure and while running.
    int Time() const { return IsDone() ? time : -1; }
    const std::string& Ip() const { return ip; }

    // The TCP port the fallback probe connects to; applies to probes started afterwards.
    static void SetFallbackPort(int port);

  private:
    std::string ip;
    int wakeFd = -1;
    int time = -1;
    std::atomic<bool> done = false;
    std::thread worker;
};

}  // namespace host
