#pragma once

#include <string>

namespace host {

// The build's settings record ("BuildSettings" resource, generated from config/BuildSettings.cmake):
// service addresses and credentials configured per build, so none of them is a literal in code.
class BuildSettings {
  public:
    // A missing key (or a missing record) gives "".
    static std::string Get(const std::string& key);
    // Replaces one value for this run (the app points the service addresses at the services it started).
    static void Set(const std::string& key, const std::string& value);
    static void Reload();
};

}  // namespace host
