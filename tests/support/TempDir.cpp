/*
 * Points environment variables into a temp folder and puts the old values back at the end. Each
 * change is recorded before it is made, and the destructor replays the record backwards.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>

namespace zibbo::testsupport {

TempDir::TempDir(const std::string& prefix, TempEnvironment environment) : folder(prefix) {
    if (environment == TempEnvironment::Redirect) {
        Redirect("HOME", "home");
        Redirect("XDG_DATA_HOME", "data");
        Redirect("XDG_CONFIG_HOME", "config");
    }
}

TempDir::~TempDir() {
    // Newest first, so a variable recorded twice would end with its oldest value.
    for (auto it = savedEnvironment.rbegin(); it != savedEnvironment.rend(); ++it) {
        if (it->second) {
            setenv(it->first.c_str(), it->second->c_str(), 1);
        } else {
            unsetenv(it->first.c_str());
        }
    }
}

void TempDir::Redirect(const char* variable, const std::string& subfolder) {
    const char* old = std::getenv(variable);
    // An unset variable is kept as nullopt, apart from an empty one, so that it is unset again
    // later.
    savedEnvironment.emplace_back(variable, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    auto place = std::filesystem::path(Path()) / subfolder;
    std::filesystem::create_directories(place);
    setenv(variable, place.c_str(), 1);
}

}  // namespace zibbo::testsupport
