/*
 * Builds the service settings from two JSON files, stopping at the first thing that is wrong. The
 * helpers write their reason into the one message the result carries, so it tells of the first
 * failure. Both directories are filled in before any reading and are set even in a failed result;
 * the other values are complete only when ok is true.
 */
#include "server/LoadServiceSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

namespace zibbo::services {
namespace {

std::optional<nlohmann::json> ReadObject(const std::string& path, std::string& message) {
    std::ifstream in(path);
    if (!in) {
        message = "cannot read " + path;
        return std::nullopt;
    }
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // either, so one check covers broken syntax and a valid file holding, say, an array.
    auto json = nlohmann::json::parse(in, nullptr, false);
    if (!json.is_object()) {
        message = path + " is not a JSON object";
        return std::nullopt;
    }
    return json;
}

// The message names the key only, so a malformed credential value never reaches a log.
bool ReadText(const nlohmann::json& object, const char* key, const std::string& file, std::string& into,
              std::string& message) {
    // An empty string passes; a number or null is refused like a missing key.
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        message = file + " has no text \"" + key + "\"";
        return false;
    }
    into = it->get<std::string>();
    return true;
}

}  // namespace

LoadedSettings LoadServiceSettings(const std::string& resourceDir, const std::string& dataDir) {
    LoadedSettings result;
    result.settings.dataDir = dataDir;
    result.settings.resourceDir = resourceDir;
    auto build = ReadObject(resourceDir + "/BuildSettings.json", result.message);
    if (!build) return result;
    auto krelby = ReadObject(resourceDir + "/KrelbyConfig.json", result.message);
    if (!krelby) return result;

    auto& s = result.settings;
    // The chain stops at the first key that fails, leaving the later fields untouched.
    result.ok = ReadText(*build, "makerCredential", "BuildSettings.json", s.makerCredential, result.message) &&
                ReadText(*build, "debugAppKey", "BuildSettings.json", s.debugAppKey, result.message) &&
                ReadText(*krelby, "appId", "KrelbyConfig.json", s.appId, result.message) &&
                ReadText(*krelby, "appKey", "KrelbyConfig.json", s.appKey, result.message);
    return result;
}

}  // namespace zibbo::services
