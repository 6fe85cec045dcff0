#include "host/util/Analytics.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "host/core/Log.h"
#include "host/util/Paths.h"

namespace host {
namespace {

using Sink = std::function<void(const std::string&, const nlohmann::json&)>;

struct AnalyticsState {
    std::mutex mutex;
    Sink sink;
};

AnalyticsState& State() {
    static AnalyticsState state;
    return state;
}

// UTC, ISO 8601 with milliseconds: sortable and readable in the file.
std::string Now() {
    auto now = std::chrono::system_clock::now();
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%S", &utc);
    char fraction[8];
    std::snprintf(fraction, sizeof(fraction), ".%03dZ", static_cast<int>(millis));
    return std::string(text) + fraction;
}

// Moves a file that `line` would take past the cap aside, so the newest events are always kept.
void Rotate(const std::filesystem::path& file, const std::string& line) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size + line.size() <= Analytics::MaxFileBytes) return;
    std::filesystem::rename(file, file.parent_path() / Analytics::OlderFileName, error);
    if (!error) return;
    Log::Warning("Analytics: cannot rotate " + file.string() + " (" + error.message() + "); starting it afresh");
    // Losing old events is better than a file that grows without bound.
    std::filesystem::remove(file, error);
}

void Append(const std::string& line) {
    auto file = Paths::DataDir() / Analytics::FileName;
    Rotate(file, line);
    std::FILE* out = std::fopen(file.c_str(), "a");
    bool ok = out != nullptr && std::fputs(line.c_str(), out) >= 0 && std::fflush(out) == 0;
    int error = errno;
    if (out != nullptr) ok = std::fclose(out) == 0 && ok;
    if (!ok) Log::Warning("Analytics: cannot append to " + file.string() + ": " + std::strerror(error));
}

}  // namespace

void Analytics::Send(const std::string& name, const nlohmann::json& values) {
    nlohmann::json event = {{"name", name}, {"values", values}, {"time", Now()}};
    // Names and values may come from outside; text that is not UTF-8 is replaced rather than thrown on.
    std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    Sink sink;
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);  // one writer at a time keeps lines whole
        Append(line);
        sink = state.sink;
    }
    if (sink) sink(name, values);
}

void Analytics::SetSink(Sink sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.sink = std::move(sink);
}

}  // namespace host
