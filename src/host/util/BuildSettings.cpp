/*
 * Serves string settings from one JSON object shared by the process. Get loads it on first use,
 * Set changes it in memory only, and Reload empties it, dropping the changes, so the next Get
 * reads the package again.
 */
#include "host/util/BuildSettings.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "host/core/Log.h"
#include "host/util/Json.h"
#include "host/util/PackagedResources.h"

namespace host {
namespace {

std::optional<nlohmann::json>& Record() {
    static std::optional<nlohmann::json> record;
    return record;
}

}  // namespace

std::string BuildSettings::Get(const std::string& key) {
    auto& record = Record();
    if (!record) {
        auto text = PackagedResources::LoadText("BuildSettings");
        auto parsed = text ? Json::Parse(*text) : nlohmann::json();
        if (!parsed.is_object()) {
            Log::Error("BuildSettings: the packaged build settings are missing or not a JSON object");
            // Stored like a good record, so a failed load is logged once and not at every lookup.
            parsed = nlohmann::json::object();
        }
        record = std::move(parsed);
    }
    auto it = record->find(key);
    return it != record->end() && it->is_string() ? it->get<std::string>() : std::string();
}

void BuildSettings::Set(const std::string& key, const std::string& value) {
    Get(key);  // loads the record first, so the other values stay
    (*Record())[key] = value;
}

void BuildSettings::Reload() { Record().reset(); }

}  // namespace host
