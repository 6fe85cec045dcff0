/*
 * Opens the app's details page in Android's settings through an intent that names the app's own
 * package; on other platforms it just logs a line.
 */
#include "assessment/GoToAppSettings.h"

#include "host/core/Log.h"
#include "host/platform/PlatformBridge.h"
#include "host/util/DeviceInfo.h"

namespace KrelbyLabs::DeveloperTools {

namespace {

constexpr int kFlagActivityNewTask = 0x10000000;

}  // namespace

void GoToAppSettings::GoToSettings() {
    if (host::DeviceInfo::Platform() != host::PlatformKind::Android) {
        host::Log::Info("Go to app settings: this platform has no app settings page to open");
        return;
    }
    host::PlatformBridge& bridge = host::PlatformBridge::Current();
    host::PlatformBridge::Intent intent;
    intent.action = "android.settings.APPLICATION_DETAILS_SETTINGS";
    // The page is chosen by a "package:" URI, so the package name decides whose settings appear.
    intent.data = bridge.UriFromParts("package", bridge.PackageName(), "");
    intent.categories.push_back("android.intent.category.DEFAULT");
    intent.flags = kFlagActivityNewTask;
    bridge.StartActivity(intent);
}

}  // namespace KrelbyLabs::DeveloperTools
