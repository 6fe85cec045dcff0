#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace host {

// Usage analytics: each event is one JSON line {"name":..., "values":{...}, "time":...} appended
// to analytics.jsonl in the persistent data directory, and passed to the test sink when set.
// The file is rotated: once a line would take it past MaxFileBytes it becomes analytics.1.jsonl
// (replacing the one before), so the two together never hold much more than twice that.
class Analytics {
  public:
    static constexpr const char* FileName = "analytics.jsonl";
    static constexpr const char* OlderFileName = "analytics.1.jsonl";
    static constexpr std::uintmax_t MaxFileBytes = 512 * 1024;

    static void Send(const std::string& name, const nlohmann::json& values = nlohmann::json::object());
    static void SetSink(std::function<void(const std::string&, const nlohmann::json&)> sink);
};

}  // namespace host
