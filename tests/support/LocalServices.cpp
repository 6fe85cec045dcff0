#include "support/LocalServices.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "server/LoadServiceSettings.h"

namespace zibbo::testsupport {

std::string BuildResourceDir() {
    if (const char* build = std::getenv("ZIBBO_BUILD_DIR"); build && *build) return std::string(build) + "/resources";
    return ZIBBO_RESOURCE_DIR;
}

LocalServices::LocalServices() : LocalServices(Options{}) {}

LocalServices::LocalServices(const Options& options)
    : services(LoadSettings(dataDir.Path()), options.tlsCertFile, options.tlsKeyFile) {
    Start();
}

void LocalServices::Restart() {
    services.Stop();
    Start();
}

services::ServiceSettings LocalServices::LoadSettings(const std::string& dataDir) {
    auto loaded = services::LoadServiceSettings(BuildResourceDir(), dataDir);
    EXPECT_TRUE(loaded.ok) << loaded.message;
    return loaded.settings;
}

void LocalServices::Start() {
    EXPECT_NE(services.Start("127.0.0.1", 0), 0) << "the local services did not start (see the log)";
}

}  // namespace zibbo::testsupport
