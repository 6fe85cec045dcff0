#pragma once

#include <string>

namespace host {

enum class PlatformKind { Desktop, Android, IOS };

// What the app reads of the device. The platform kind is a setting so the Android and iOS
// branches run and are tested on the desktop.
class DeviceInfo {
  public:
    // Desktop unless the environment variable ZIBBO_PLATFORM (android, ios, desktop) says otherwise.
    static PlatformKind Platform();
    static void SetPlatform(PlatformKind kind);
    static std::string Model();
    static std::string Name();
    static std::string OperatingSystem();
    static float Dpi();  // 96 unless set
    static void SetDpi(float dpi);
    static std::string ProductToken();    // host product token, e.g. "ZibboHost"
    static std::string ProductVersion();  // host version
};

}  // namespace host
