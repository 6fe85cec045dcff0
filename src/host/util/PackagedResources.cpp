#include "host/util/PackagedResources.h"

#include "host/util/Paths.h"

namespace host {

std::optional<std::filesystem::path> PackagedResources::Find(const std::string& path) {
    // Resource names come from code and configuration, but keep lookups inside the folder anyway.
    if (path.empty() || path.find("..") != std::string::npos) return std::nullopt;
    const auto base = Paths::ResourceDir() / path;
    for (const auto& candidate : {base, std::filesystem::path(base.string() + ".json")}) {
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> PackagedResources::LoadText(const std::string& path) {
    auto file = Find(path);
    std::string bytes;
    if (!file || !Paths::ReadFile(*file, bytes)) return std::nullopt;
    return bytes;
}

}  // namespace host
