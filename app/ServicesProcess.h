#pragma once

#include <sys/types.h>

#include <string>

// The local zibbo-services as a child process on a free loopback port: started, its address read
// from its first output line, stopped (and waited for) when this object goes.
class ServicesProcess {
  public:
    ServicesProcess() = default;
    ~ServicesProcess();
    ServicesProcess(const ServicesProcess&) = delete;
    ServicesProcess& operator=(const ServicesProcess&) = delete;

    // Empty dataDir: the services' own default folder. False (and a log line) on failure.
    bool Start(const std::string& binary, const std::string& dataDir, double timeoutSeconds = 15);
    void Stop();
    // "http://127.0.0.1:<port>" once started.
    const std::string& Origin() const { return origin; }

  private:
    bool ReadAddress(double timeoutSeconds);

    pid_t pid = -1;
    int output = -1;
    std::string origin;
};
