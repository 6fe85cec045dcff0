#pragma once

#include <string>
#include <vector>

#include "host/util/ServiceProcess.h"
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

    // True once the program printed its listening line, until it is stopped.
    bool Started() const { return process.Port() != 0; }
    int Port() const { return process.Port(); }
    // The address the program printed, with a trailing "/".
    std::string BaseUrl() const { return process.Origin() + "/"; }
    std::string MakerUrl() const { return BaseUrl() + "quorvel/"; }
    std::string AssessmentUrl() const { return BaseUrl() + "v1/"; }
    const std::string& DataDir() const { return dataDir; }

    void Kill() { process.Kill(); }
    // SIGTERM and wait; the exit status (-1 when it was not running or died by a signal).
    int Stop() { return process.Stop(); }

  private:
    TempDir ownDataDir{"zibbo-services-process"};
    std::string dataDir;
    host::ServiceProcess process;
};

}  // namespace zibbo::testsupport
