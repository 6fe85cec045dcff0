#pragma once

#include <string>

#include "host/core/HostEvent.h"

namespace KrelbyLabs::DeveloperTools {

enum class PermissionType { Microphone = 0, Camera = 1 };

enum class PermissionStatus {
    Granted = 0,
    Denied = 1,   // refused, may be asked again
    Blocked = 2,  // refused for good: only the system settings can change it
};

using PermissionDelegate = host::HostEvent<PermissionStatus>;

// Checks and requests the microphone and camera permissions at run time. Android goes through
// the platform bridge (framework calls and the runtime-permission plug-in), iOS through its
// authorisation request; a desktop has no run-time permissions and counts them as granted.
class CheckPermission {
  public:
    static constexpr int RuntimePermissionsMinSDKLevel = 23;
    static inline PermissionDelegate OnPermissionRequestComplete;

    static int GetAndroidSDKLevel();
    static bool RuntimePermissionGranted(const std::string& permission);
    static bool AndroidHasPermission(const std::string& Type);
    static std::string AndroidPermissionString(PermissionType type);
    static bool CheckPermissionStatus(PermissionType type);
    // Asks the user if needed (holding the caller until they answer), then raises the event.
    static void RequestPermission(PermissionType type);

  private:
    static PermissionStatus RequestOnAndroid(PermissionType type);
    static PermissionStatus RequestOnIos(PermissionType type);
};

}  // namespace KrelbyLabs::DeveloperTools
