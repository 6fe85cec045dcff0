#include "assessment/KYSettings.h"

#include <algorithm>
#include <cmath>

#include "host/core/Log.h"
#include "host/core/Utf8.h"
#include "host/net/Network.h"
#include "host/util/BuildSettings.h"
#include "host/util/Crypto.h"
#include "host/util/DeviceInfo.h"
#include "host/util/Guid.h"
#include "host/util/Json.h"
#include "host/util/PackagedResources.h"
#include "host/util/Prefs.h"

namespace KrelbyLabs {
namespace {

// Filtered by the debugOutput in force at the moment of the call. Its default of -1 has every bit
// set, so these lines are written until a packaged or set value clears the Settings bit.
void LogSettings(const std::string& line, host::LogLevel level = host::LogLevel::Info) {
    if (KYSettings::IsLogging(DebugFlag::Settings)) host::Log::Write(level, line);
}

// Recordings, child tokens and the app key go to this address: only over TLS, or in the clear to
// the local services on this device.
bool IsSafeServiceAddress(const std::string& url) {
    const auto schemeEnd = url.find("://");
    const std::string host = host::Network::HostOf(url);
    if (schemeEnd == std::string::npos || host.empty() || host::HasControlCharacter(url)) return false;
    const std::string scheme = host::AsciiLower(url.substr(0, schemeEnd));
    return scheme == "https" || (scheme == "http" && host::Network::IsLoopbackHost(host));
}

// Copies a packaged field when it is present with the expected type; others keep their value.
template <typename T>
void Copy(const nlohmann::json& record, const char* key, T& field) {
    auto it = record.find(key);
    if (it == record.end()) return;
    try {
        // A mismatch throws before the assignment, so the field is untouched. Numbers convert
        // between kinds without throwing: 2.7 read into an int32_t field becomes 2.
        field = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        host::Log::Warning(std::string("KYSettings: ignoring packaged field ") + key + " of the wrong type");
    }
}

}  // namespace

bool KYSettings::IsLogging(DebugFlag flag) {
    return (state.debugOutput & static_cast<int32_t>(flag)) != 0;
}

bool KYSettings::Load() {
    auto text = host::PackagedResources::LoadText(state.configPath);
    auto record = text ? host::Json::Parse(*text) : nlohmann::json();
    if (!record.is_object()) {
        LogSettings("KYSettings: Krelby configuration. Creating file.");
        return false;
    }
    LogSettings("KYSettings: Loading Krelby configuration");
    Copy(record, "debugMode", state.debugMode);
    std::string appId = AppId();
    Copy(record, "appId", appId);
    SetAppId(appId);
    Copy(record, "appKey", state.appKey);
    Copy(record, "debugOutput", state.debugOutput);
    Copy(record, "bufferLength", state.bufferSize);
    Copy(record, "calibrationTime", state.calibrationTime);
    Copy(record, "thresholdInterval", state.volumeThresholdInterval);
    Copy(record, "silenceThreshold", state.silenceTrimmingThreshold);
    Copy(record, "requestTimeout", state.requestTimeout);
    int32_t rate = static_cast<int32_t>(state.sampleRate);
    Copy(record, "sampleRate", rate);
    state.sampleRate = static_cast<SampleRates>(rate);
    Copy(record, "version", state.version);
    return true;
}

void KYSettings::ApplyApiUrl(const nlohmann::json& config) {
    auto it = config.find("apiBaseUrl");
    if (it == config.end()) return;
    // A value that is not a string is dumped so that the warning below can show it; it is never
    // used as an address.
    std::string url = it->is_string() ? it->get<std::string>() : it->dump();
    // An empty string has no "://" and is refused too, so the remote configuration cannot clear an
    // address already in force.
    if (it->is_string() && IsSafeServiceAddress(url)) {
        state.apiURL = std::move(url);
        return;
    }
    LogSettings("KYSettings: ignoring remote apiBaseUrl " + host::Log::Excerpt(url) +
                    ": only https, or http to this device, may carry the recordings",
                host::LogLevel::Warning);
}

void KYSettings::ApplyBufferSize(const nlohmann::json& config) {
    auto it = config.find("bufferSize");
    if (it == config.end()) return;
    if (!it->is_number()) {
        LogSettings("KYSettings: ignoring remote bufferSize that is not a number");
        return;
    }
    // Read as a double, so a huge value cannot overflow on the way to being clamped.
    const double seconds = it->get<double>();
    const double clamped = std::clamp(seconds, double{MinBufferSize}, double{MaxBufferSize});
    // Compared before rounding, so only a value out of range is reported: 5 becomes 17 with a
    // warning, 20.4 becomes 20 without one.
    if (clamped != seconds) {
        LogSettings("KYSettings: remote bufferSize " + it->dump() + " is outside " + std::to_string(MinBufferSize) +
                        ".." + std::to_string(MaxBufferSize) + " s; using " + std::to_string(std::lround(clamped)),
                    host::LogLevel::Warning);
    }
    // Both bounds are whole numbers, so rounding cannot leave the range again.
    state.bufferSize = static_cast<int32_t>(std::lround(clamped));
}

void KYSettings::ApplyColour(const nlohmann::json& config, const char* key, host::Color& colour) {
    auto it = config.find(key);
    if (it == config.end()) return;
    auto parsed = it->is_string() ? host::Color::Parse(it->get<std::string>()) : std::nullopt;
    if (parsed) {
        colour = *parsed;
    } else {
        // An unreadable colour keeps the one in force rather than turning black.
        LogSettings(std::string("KYSettings: ignoring unreadable colour for ") + key);
    }
}

void KYSettings::LoadFromJSON(const nlohmann::json& configJson) {
    // Invalid UTF-8 is replaced in the dump, which would otherwise throw and stop the settings
    // from being applied.
    LogSettings("KYSettings: Loading remote Krelby configuration: \n" +
                host::Log::Excerpt(configJson.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
    // Each field stands alone: one that is absent or not a number keeps its value and the rest
    // still apply. The reference is stripped because get needs the plain field type.
    auto number = [&](const char* key, auto& field) {
        auto it = configJson.find(key);
        if (it == configJson.end()) return;
        if (it->is_number()) {
            field = it->get<std::remove_reference_t<decltype(field)>>();
        } else {
            LogSettings(std::string("KYSettings: ignoring remote ") + key + " that is not a number");
        }
    };
    ApplyApiUrl(configJson);
    ApplyBufferSize(configJson);
    number("okThreshold", state.okThreshold);
    number("goodThreshold", state.goodThreshold);
    ApplyColour(configJson, "badColour", state.badFontColour);
    ApplyColour(configJson, "okColour", state.okFontColour);
    ApplyColour(configJson, "goodColour", state.goodFontColour);
    number("silenceThreshold", state.silenceTrimmingThreshold);
}

std::string KYSettings::AppKey() {
    // In debug mode the key comes from the build settings, so one set by SetAppKey or the packaged
    // record has no effect until the mode is off.
    return state.debugMode ? host::BuildSettings::Get("debugAppKey") : state.appKey;
}

const std::string& KYSettings::ApiURL() {
    // Looked up on first use and then kept; an address set earlier by SetApiURL or the remote
    // configuration prevents the lookup.
    if (state.apiURL.empty()) state.apiURL = host::BuildSettings::Get("assessmentUrl");
    return state.apiURL;
}

int KYSettings::SampleRate() {
    switch (state.sampleRate) {
        case SampleRates::_4000:
            return 4000;
        case SampleRates::_8000:
            return 8000;
        case SampleRates::_16000:
            return 16000;
        case SampleRates::_22050:
            return 22050;
        case SampleRates::_44100:
            return 44100;
    }
    // Reached when the stored number matches no enumerator, which the cast in Load allows.
    return 16000;
}

float KYSettings::DefaultVolumeThreshold() {
    // Neither threshold is read from JSON, so the built-in 1.0 on iOS and 2.5 elsewhere apply.
    return host::DeviceInfo::Platform() == host::PlatformKind::IOS ? state.defaultVolumeThresholdIOS
                                                                   : state.defaultVolumeThreshold;
}

bool KYSettings::HasDeviceId() {
    return host::Prefs::HasKey(DeviceIdKey);
}

std::string KYSettings::DeviceId() {
    static const std::string key = DeviceIdKey;
    if (!host::Prefs::HasKey(key)) {
        // The id is the MD5 of a new GUID's bytes as 32 upper-case hex digits, made on the first
        // call and read back from the preferences afterwards.
        auto bytes = host::Guid::NewGuid().ToByteArray();
        auto digest = host::Md5(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        host::Prefs::SetString(key, host::HexUpper(digest.data(), digest.size()));
        host::Prefs::Save();
    }
    return host::Prefs::GetString(key);
}

}  // namespace KrelbyLabs
