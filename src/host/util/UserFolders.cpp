/*
 * Finds the user's documents folder by trying the environment, then the desktop's user-dirs.dirs
 * file, then a default under the home folder. Each source yields an empty path when it has nothing
 * usable, and that sends Documents on to the next one.
 */
#include "host/util/UserFolders.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace host {
namespace {

constexpr const char* kDocuments = "XDG_DOCUMENTS_DIR";

// Null, empty and relative values all give an empty path, which callers treat as not set.
std::filesystem::path Absolute(const char* value) {
    return value != nullptr && value[0] == '/' ? std::filesystem::path(value) : std::filesystem::path();
}

}  // namespace

std::filesystem::path UserFolders::Documents() {
    if (auto set = Absolute(std::getenv(kDocuments)); !set.empty()) return set;
    auto config = Absolute(std::getenv("XDG_CONFIG_HOME"));
    if (config.empty()) config = Home() / ".config";
    if (auto named = FromUserDirs(config / "user-dirs.dirs"); !named.empty()) return named;
    return Home() / "Documents";
}

std::filesystem::path UserFolders::Home() {
    auto home = Absolute(std::getenv("HOME"));
    return home.empty() ? std::filesystem::temp_directory_path() : home;
}

// Lines such as XDG_DOCUMENTS_DIR="$HOME/Documents"; only "$HOME/..." and absolute paths are allowed.
std::filesystem::path UserFolders::FromUserDirs(const std::filesystem::path& file) {
    std::ifstream in(file);
    const std::string prefix = std::string(kDocuments) + "=\"";
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with(prefix) || !line.ends_with("\"")) continue;
        std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        // "$HOME/Papers" leaves "/Papers" after five characters; relative_path drops the slash,
        // because joining an absolute path would replace Home() altogether.
        if (value.starts_with("$HOME")) return Home() / std::filesystem::path(value.substr(5)).relative_path();
        if (value.starts_with("/")) return value;
    }
    return {};
}

}  // namespace host
