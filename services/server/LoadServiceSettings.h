#pragma once

#include <string>

#include "common/ServiceContext.h"

namespace zibbo::services {

struct LoadedSettings {
    bool ok = false;
    std::string message;  // why loading failed; never contains a credential
    ServiceSettings settings;
};

// Reads the build's generated BuildSettings.json and KrelbyConfig.json from resourceDir.
LoadedSettings LoadServiceSettings(const std::string& resourceDir, const std::string& dataDir);

}  // namespace zibbo::services
