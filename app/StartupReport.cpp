/*
 * Gathers the assessment settings, the fetched remote configuration and the in-app log into one
 * text, and prints it when start-up is over. StartupReporter starts a routine that waits for the
 * KrelbyManager on its own object and then writes StartupReport's text to stdout. The report reads
 * shared, static state, so its content depends on when it is called.
 */
#include "StartupReport.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>

#include "settings/QVSettings.h"
#include "assessment/KYSettings.h"
#include "assessment/KrelbyManager.h"
#include "host/core/HostObject.h"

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

}  // namespace

std::string StartupReport() {
    using KrelbyLabs::KYSettings;
    // The default json object sorts its keys, so they print in alphabetical order, not in this
    // one. The device id is reported only as stored or not. Shown keeps a threshold of 0.7 from
    // printing as 0.699999988079071.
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
    const auto& remote = KrelbyLabs::KrelbyManager::RemoteConfiguration();
    // A null configuration, one that never arrived, prints as "(none)" rather than as the word
    // null.
    std::string report = "Assessment settings in force:\n" + settings.dump(2) + "\nRemote configuration fetched:\n" +
                         (remote.is_null() ? std::string("(none)") : remote.dump(2)) + "\nIn-app log:\n";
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
