#include "StartupReport.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "settings/QVSettings.h"
#include "assessment/KYSettings.h"
#include "assessment/KrelbyManager.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/core/Utf8.h"

namespace {

std::string ColourText(const host::Color& c) {
    // "#" with six hex digits and the terminator needs 8 of the 16 characters. Two padded digits a
    // channel keep 5 as "05".
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.R8(), c.G8(), c.B8());
    return text;
}

// Floats are kept as float; print them as the short decimals they were written as.
double Shown(float value) { return std::round(static_cast<double>(value) * 1e6) / 1e6; }

constexpr size_t kShownMembers = 20;
constexpr size_t kShownBytes = 200;

std::string Cut(const std::string& text) {
    if (text.size() <= kShownBytes) return text;
    return std::string(host::Utf8Prefix(text, kShownBytes)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string JsonText(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The remote configuration as a server sent it, a member a line, each cut and made printable, and
// at most kShownMembers of them: no answer may flood the report or steer the terminal.
std::string RemoteText(const nlohmann::json& remote) {
    if (!remote.is_object()) return "(none)\n";
    std::string text;
    size_t shown = 0;
    for (const auto& [key, value] : remote.items()) {
        if (shown++ == kShownMembers) {
            text += "  ... and " + std::to_string(remote.size() - kShownMembers) + " more members\n";
            break;
        }
        text += host::Log::Printable("  " + Cut(JsonText(key)) + ": " + Cut(JsonText(value))) + "\n";
    }
    return text;
}

}  // namespace

std::string StartupReport() {
    using KrelbyLabs::KYSettings;
    nlohmann::json settings = {
        {"appId", KYSettings::AppId()},
        {"version", KYSettings::Version()},
        {"debugMode", KYSettings::DebugMode()},
        {"debugOutput", KYSettings::DebugOutput()},
        {"deviceId", KYSettings::HasDeviceId() ? "stored (withheld)" : "none"},
        {"apiURL", KYSettings::ApiURL()},
        {"makerURL", Quorvel::QVSettings::QuorvelURL()},
        {"requestTimeout", KYSettings::RequestTimeout()},
        {"sampleRate", KYSettings::SampleRate()},
        {"bufferSize", KYSettings::BufferSize()},
        {"calibrationTime", KYSettings::CalibrationTime()},
        {"defaultVolumeThreshold", Shown(KYSettings::DefaultVolumeThreshold())},
        {"volumeThresholdInterval", Shown(KYSettings::VolumeThresholdInterval())},
        {"silenceTrimmingThreshold", Shown(KYSettings::SilenceTrimmingThreshold())},
        {"okThreshold", Shown(KYSettings::OkThreshold())},
        {"goodThreshold", Shown(KYSettings::GoodThreshold())},
        {"badColour", ColourText(KYSettings::BadFontColour())},
        {"okColour", ColourText(KYSettings::OkFontColour())},
        {"goodColour", ColourText(KYSettings::GoodFontColour())},
    };
    std::string report = "Assessment settings in force:\n" + host::Log::Printable(settings.dump(2)) +
                         "\nRemote configuration fetched:\n" +
                         RemoteText(KrelbyLabs::KrelbyManager::RemoteConfiguration()) + "In-app log:\n";
    for (const auto& line : KrelbyLabs::KrelbyManager::Log()) report += "  " + line + "\n";
    return report;
}

void StartupReporter::OnStart() { StartRoutine(_Report()); }

host::Routine StartupReporter::_Report() {
    auto* manager = Object().GetComponent<KrelbyLabs::KrelbyManager>();
    // Without a manager on the same object there is nothing to wait for, and no report is printed.
    if (!manager) co_return;
    // The lambda keeps the manager's pointer across frames, so the manager has to stay alive until
    // the wait ends.
    co_await host::WaitUntil{[manager] { return manager->IsStartupDone(); }};
    // Flushed at once so that a program reading the output through a pipe sees the report while
    // the app runs on.
    std::cout << StartupReport() << std::flush;
}
