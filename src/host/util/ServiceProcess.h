#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace host {

// The local zibbo-services program as a child process on a free loopback port: started with its
// arguments, its address read from the line it prints, stopped (and waited for) when this object
// goes. The child runs in a process group of its own and gets SIGTERM if this process dies first.
class ServiceProcess {
  public:
    ServiceProcess() = default;
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // Runs `binary --port 0 args...`. False (and a log line) when it cannot start or prints no
    // address in time.
    bool Start(const std::string& binary, const std::vector<std::string>& args, double timeoutSeconds = 15);
    // SIGTERM, then SIGKILL after 5 s; the exit status, or -1 after a signal or when not running.
    int Stop();
    // SIGKILL: the program gets no chance to finish anything.
    void Kill();

    // "http://127.0.0.1:<port>" while running, else "".
    const std::string& Origin() const { return origin; }
    // 0 when not running.
    int Port() const { return port; }

  private:
    bool ReadAddress(double timeoutSeconds);
    int Wait(bool patiently);

    pid_t pid = -1;
    int output = -1;
    std::string origin;
    int port = 0;
};

}  // namespace host
