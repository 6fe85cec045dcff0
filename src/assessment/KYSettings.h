#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "assessment/DebugFlag.h"
#include "host/ui/Color.h"
#include "settings/AppIdentity.h"

namespace KrelbyLabs {

enum class SampleRates : int32_t { _4000 = 0, _8000 = 1, _16000 = 2, _22050 = 3, _44100 = 4 };

// Field values of KYSettings, with their built-in defaults.
struct KYSettingsValues {
    std::string configPath = "KrelbyConfig";
    int32_t debugOutput = -1;
    std::string appKey;
    bool debugMode = false;
    std::string version;
    std::string apiURL;  // empty: the build's assessment address
    int32_t requestTimeout = 10;
    SampleRates sampleRate = SampleRates::_16000;
    int32_t bufferSize = 10;
    int32_t calibrationTime = 2;
    float defaultVolumeThresholdIOS = 1.0f;
    float defaultVolumeThreshold = 2.5f;
    float volumeThresholdInterval = 0.85f;
    float okThreshold = 35;
    float goodThreshold = 60;
    host::Color badFontColour{1, 0, 0, 1};
    host::Color okFontColour{1, 0.92156863f, 0.015686275f, 1};
    host::Color goodFontColour{0, 1, 0, 1};
    float silenceTrimmingThreshold = 0.02f;
};

// The assessment client's settings: built-in defaults, then the packaged record, then the
// remote configuration.
class KYSettings {
  public:
    static constexpr const char* DeviceIdKey = "KY_deviceId";
    // Bounds of a remote buffer length: a capture must outlast the lesson's wait for a press (its
    // 10 s silence prompt) plus the longest hold (5 s) with 2 s to spare, and two minutes is more than
    // any turn or game records (far beyond it the sample count overflows).
    static constexpr int32_t MinBufferSize = 17;
    static constexpr int32_t MaxBufferSize = 120;

    static bool Load();
    static void LoadFromJSON(const nlohmann::json& configJson);

    // Whether log lines guarded by `flag` are written.
    static bool IsLogging(DebugFlag flag);

    static const std::string& ConfigPath() { return state.configPath; }
    static int32_t DebugOutput() { return state.debugOutput; }
    static void SetDebugOutput(int32_t value) { state.debugOutput = value; }
    static const std::string& AppId() { return AppIdentity::AppId(); }
    static void SetAppId(const std::string& value) { AppIdentity::SetAppId(value); }
    static std::string AppKey();
    static void SetAppKey(const std::string& value) { state.appKey = value; }
    static bool DebugMode() { return state.debugMode; }
    static void SetDebugMode(bool value) { state.debugMode = value; }
    static const std::string& Version() { return state.version; }
    static void SetVersion(const std::string& value) { state.version = value; }
    static const std::string& ApiURL();
    // The app points this at its own local services when it starts them.
    static void SetApiURL(const std::string& value) { state.apiURL = value; }
    static int32_t RequestTimeout() { return state.requestTimeout; }
    static void SetRequestTimeout(int32_t value) { state.requestTimeout = value; }
    static SampleRates SampleRateEnum() { return state.sampleRate; }
    static void SetSampleRateEnum(SampleRates value) { state.sampleRate = value; }
    static int SampleRate();
    static int32_t BufferSize() { return state.bufferSize; }
    static void SetBufferSize(int32_t value) { state.bufferSize = value; }
    static int32_t CalibrationTime() { return state.calibrationTime; }
    static void SetCalibrationTime(int32_t value) { state.calibrationTime = value; }
    static float DefaultVolumeThreshold();
    static float VolumeThresholdInterval() { return state.volumeThresholdInterval; }
    static void SetVolumeThresholdInterval(float value) { state.volumeThresholdInterval = value; }
    static float OkThreshold() { return state.okThreshold; }
    static float GoodThreshold() { return state.goodThreshold; }
    static host::Color BadFontColour() { return state.badFontColour; }
    static host::Color OkFontColour() { return state.okFontColour; }
    static host::Color GoodFontColour() { return state.goodFontColour; }
    static float SilenceTrimmingThreshold() { return state.silenceTrimmingThreshold; }
    static void SetSilenceTrimmingThreshold(float value) { state.silenceTrimmingThreshold = value; }
    static std::string DeviceId();
    // Whether the installation has its id yet; says so without the id, which is never logged.
    static bool HasDeviceId();

    // Back to the built-in defaults (a new process, for tests).
    static void ResetToDefaults() {
        state = KYSettingsValues{};
        AppIdentity::SetAppId("");
    }

  private:
    static void ApplyBufferSize(const nlohmann::json& config);
    static void ApplyApiUrl(const nlohmann::json& config);
    static void ApplyColour(const nlohmann::json& config, const char* key, host::Color& colour);
    static inline KYSettingsValues state{};
};

}  // namespace KrelbyLabs
