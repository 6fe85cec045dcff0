/*
 * Answers whether a permission is held and, when it is not, asks for it through the platform's own
 * route, reducing the differing replies to one status. RequestPermission checks first, picks the
 * Android or iOS request, and raises the shared event before it returns, so a listener has to be
 * subscribed before the call.
 */
#include "assessment/CheckPermission.h"

#include "host/core/Log.h"
#include "host/platform/PlatformBridge.h"
#include "host/util/DeviceInfo.h"

namespace KrelbyLabs::DeveloperTools {

namespace {

const std::string kAndroidPermissionPrefix = "android.permission.";

host::PlatformBridge::Media MediaOf(PermissionType type) {
    return type == PermissionType::Camera ? host::PlatformBridge::Media::Camera
                                          : host::PlatformBridge::Media::Microphone;
}

}  // namespace

int CheckPermission::GetAndroidSDKLevel() {
    return host::PlatformBridge::Current().SdkInt();
}

bool CheckPermission::RuntimePermissionGranted(const std::string& permission) {
    // Below level 23 Android grants permissions at installation, so level 22 returns true without
    // asking the bridge.
    if (GetAndroidSDKLevel() < RuntimePermissionsMinSDKLevel) return true;
    // Android answers 0 for granted and -1 for denied.
    return host::PlatformBridge::Current().CheckSelfPermission(permission) == 0;
}

bool CheckPermission::AndroidHasPermission(const std::string& Type) {
    return RuntimePermissionGranted(kAndroidPermissionPrefix + Type);
}

std::string CheckPermission::AndroidPermissionString(PermissionType type) {
    return type == PermissionType::Camera ? "CAMERA" : "RECORD_AUDIO";
}

bool CheckPermission::CheckPermissionStatus(PermissionType type) {
    switch (host::DeviceInfo::Platform()) {
        case host::PlatformKind::Android:
            return AndroidHasPermission(AndroidPermissionString(type));
        case host::PlatformKind::IOS:
            return host::PlatformBridge::Current().IsAuthorized(MediaOf(type));
        case host::PlatformKind::Desktop:
            return true;
    }
    return true;
}

void CheckPermission::RequestPermission(PermissionType type) {
    // Stays Granted when the check passes, so listeners get an answer even where nobody is asked,
    // as on a desktop.
    PermissionStatus status = PermissionStatus::Granted;
    if (!CheckPermissionStatus(type)) {
        status = host::DeviceInfo::Platform() == host::PlatformKind::IOS ? RequestOnIos(type) : RequestOnAndroid(type);
    }
    if (OnPermissionRequestComplete.Count() > 0) OnPermissionRequestComplete.Invoke(status);
}

PermissionStatus CheckPermission::RequestOnAndroid(PermissionType type) {
    using Answer = host::PlatformBridge::PluginAnswer;
    const Answer answer =
        host::PlatformBridge::Current().RequestPermission(kAndroidPermissionPrefix + AndroidPermissionString(type));
    switch (answer) {
        case Answer::Granted:
            return PermissionStatus::Granted;
        case Answer::ShouldAsk:
            return PermissionStatus::Denied;
        // The plug-in's Denied is the final refusal, so it becomes Blocked, while ShouldAsk
        // becomes the status Denied, which may be asked again.
        case Answer::Denied:
            return PermissionStatus::Blocked;
        default:
            return PermissionStatus::Denied;
    }
}

PermissionStatus CheckPermission::RequestOnIos(PermissionType type) {
    // iOS shows its prompt once per permission, so a refusal is treated as final.
    return host::PlatformBridge::Current().RequestAuthorization(MediaOf(type)) ? PermissionStatus::Granted
                                                                               : PermissionStatus::Blocked;
}

}  // namespace KrelbyLabs::DeveloperTools
