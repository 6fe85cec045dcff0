#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace zibbo::testsupport {

// The zibbo-services program as a child process on a free loopback port, for tests that need the
// services in a separate process (killed mid-request, restarted, shared by two clients).
class ServiceProcess {
  public:
    struct Options {
        std::string dataDir;                 // empty: a fresh temp directory owned by this object
        std::vector<std::string> extraArgs;  // e.g. --tls-cert/--tls-key
    };

    ServiceProcess();
    explicit ServiceProcess(const Options& options);
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    // True once the program printed its listening line.
    bool Started() const { return port != 0; }
    int Port() const { return port; }
    // The address the program printed, with a trailing "/".
    std::string BaseUrl() const { return baseUrl; }
    std::string MakerUrl() const { return baseUrl + "quorvel/"; }
    std::string AssessmentUrl() const { return baseUrl + "v1/"; }
    const std::string& DataDir() const { return dataDir; }

    // SIGKILL: the program gets no chance to finish anything.
    void Kill();
    // SIGTERM and wait; returns the exit status (-1 when it was not running or died by a signal).
    int Stop();

  private:
    void Spawn(const std::vector<std::string>& args);
    void ReadListeningLine();
    int Wait();

    TempDir ownDataDir{"zibbo-services-process"};
    std::string dataDir;
    pid_t pid = -1;
    int stdoutFd = -1;
    int port = 0;
    std::string baseUrl;
};

}  // namespace zibbo::testsupport
