#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace host {

// Usage analytics: each event is one JSON line {"name":..., "values":{...}, "time":...} appended
// to analytics.jsonl in the persistent data directory, and passed to the test sink when set.
class Analytics {
  public:
    static void Send(const std::string& name, const nlohmann::json& values = nlohmann::json::object());
    static void SetSink(std::function<void(const std::string&, const nlohmann::json&)> sink);
};

}  // namespace host
