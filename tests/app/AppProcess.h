#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zibbo::testsupport {

// Where the program runs: on this machine's network, or on a network of its own with only loopback
// up (LoopbackOnlyNetwork: root only).
enum class AppNetwork { Shared, LoopbackOnly };

// The zibbo program run as a child in a process group of its own (as a terminal would run it),
// with its stdout and stderr collected together.
class AppProcess {
  public:
    explicit AppProcess(const std::vector<std::string>& args, AppNetwork network = AppNetwork::Shared);
    ~AppProcess();
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    // True once `text` appeared in the output, false when the program ended or time ran out first.
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // The port of the local services the program started (from its log), 0 when none.
    int ServicesPort() const;
    void Signal(int signal) const;       // to the program alone
    void SignalGroup(int signal) const;  // to its process group, as Ctrl-C in a terminal does
    // The exit status; 128 + the signal when one ended it; -1 when it was still running at the limit
    // (it is then killed).
    int Wait(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Everything written so far; after Wait, everything the program wrote.
    std::string Output() const;

  private:
    void Collect(int fd);
    bool Ended() const;

    pid_t pid = -1;
    bool running = true;
    int status = -1;
    std::atomic<bool> stopReading = false;
    std::thread reader;
    mutable std::mutex mutex;
    std::string output;
    bool ended = false;
};

// Runs the program to its end and returns its exit status.
int RunApp(const std::vector<std::string>& args, std::string* output = nullptr,
           AppNetwork network = AppNetwork::Shared);

}  // namespace zibbo::testsupport
