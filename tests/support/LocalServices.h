#pragma once

#include <string>

#include "common/ServiceContext.h"
#include "common/ServiceDb.h"
#include "server/ZibboServices.h"
#include "support/TempDir.h"

namespace zibbo::testsupport {

// The build's generated resources: $ZIBBO_BUILD_DIR/resources when set (ctest sets it), else the
// resources of the build this test was compiled in.
std::string BuildResourceDir();

// The local services running in this test process on a free loopback port, with a fresh data
// directory and the build's settings. Starting fails the current test if the services cannot start.
class LocalServices {
  public:
    struct Options {
        std::string tlsCertFile;  // both PEM files set: the services answer HTTPS
        std::string tlsKeyFile;
        bool consentAtOnce = false;  // as the app's own services; else a consent mail, as a remote service
    };

    LocalServices();
    explicit LocalServices(const Options& options);

    int Port() const { return services.Port(); }
    std::string BaseUrl() const { return services.BaseUrl(); }  // "http://127.0.0.1:<port>/"
    std::string MakerUrl() const { return BaseUrl() + "quorvel/"; }
    std::string AssessmentUrl() const { return BaseUrl() + "v1/"; }
    const services::ServiceSettings& Settings() const { return services.Settings(); }
    services::ServiceDb& Db() { return services.Db(); }
    const std::string& DataDir() const { return dataDir.Path(); }

    // The token of a new child `name` in a new family group, as sign-in would have fetched it.
    std::string ChildToken(const std::string& name);

    // Stops and starts again on the same data directory (a new free port), to test what survives.
    void Restart();
    // The parent opens the link of the latest consent mail to `email` in a browser; fails the
    // current test when there is no such mail or the link is not taken.
    void FollowConsentLink(const std::string& email);
    // Goes down as a service does: connections are refused until Resume.
    void Stop();
    // Comes back on the port and data directory it had before Stop, so clients need no new address.
    void Resume();

  private:
    static services::ServiceSettings LoadSettings(const std::string& dataDir, const Options& options);
    void Start();

    TempDir dataDir{"zibbo-services"};
    services::ZibboServices services;
    int stoppedPort = 0;
};

}  // namespace zibbo::testsupport
