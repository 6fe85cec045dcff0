#pragma once

#include <string>

namespace host {

enum class PlatformKind { Desktop, Android, IOS };

// What the Parts read of the device. The platform kind is a setting so the Android and iOS
// branches run and are tested on the desktop.
class DeviceInfo {
  public:
    static PlatformKind Platform();
    static void SetPlatform(PlatformKind kind);
    static std::string Model();
    static std::string Name();
    static std::string OperatingSystem();
    static float Dpi();
    static std::string ProductToken();    // host product token, e.g. "ZibboHost"
    static std::string ProductVersion();  // host version
};

}  // namespace host
