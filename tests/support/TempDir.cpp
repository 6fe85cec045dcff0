#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace zibbo::testsupport {

TempDir::TempDir(const std::string& prefix, TempEnvironment environment) {
    auto pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("cannot create a temp directory from " + pattern);
    path = buffer.data();
    if (environment == TempEnvironment::Redirect) {
        Redirect("HOME", "home");
        Redirect("XDG_DATA_HOME", "data");
        Redirect("XDG_CONFIG_HOME", "config");
    }
}

TempDir::~TempDir() {
    for (auto it = savedEnvironment.rbegin(); it != savedEnvironment.rend(); ++it) {
        if (it->second) {
            setenv(it->first.c_str(), it->second->c_str(), 1);
        } else {
            unsetenv(it->first.c_str());
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

void TempDir::Redirect(const char* variable, const std::string& subfolder) {
    const char* old = std::getenv(variable);
    savedEnvironment.emplace_back(variable, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    auto folder = std::filesystem::path(path) / subfolder;
    std::filesystem::create_directories(folder);
    setenv(variable, folder.c_str(), 1);
}

}  // namespace zibbo::testsupport
