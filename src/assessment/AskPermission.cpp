#include "assessment/AskPermission.h"

#include "host/platform/AppFocus.h"
#include "variables/BoolObject.h"

namespace KrelbyLabs::DeveloperTools {

void AskPermission::OnEnable() {
    focusHandle = host::AppFocus::OnFocusChanged.Subscribe([this](bool) { CheckPermissionStatus(); });
}

void AskPermission::OnDisable() {
    host::AppFocus::OnFocusChanged.Unsubscribe(std::exchange(focusHandle, 0));
    CheckPermission::OnPermissionRequestComplete.Unsubscribe(std::exchange(requestHandle, 0));
}

void AskPermission::CheckPermissionStatus() {
    SetBlocked(false);
    if (CheckPermission::CheckPermissionStatus(permissionRequired)) permissionAccepted.Invoke();
}

void AskPermission::RequestPermission() {
    requestHandle = CheckPermission::OnPermissionRequestComplete.Subscribe(
        [this](PermissionStatus status) { OnRequestComplete(status); });
    CheckPermission::RequestPermission(permissionRequired);
}

void AskPermission::OnRequestComplete(PermissionStatus status) {
    CheckPermission::OnPermissionRequestComplete.Unsubscribe(std::exchange(requestHandle, 0));
    switch (status) {
        case PermissionStatus::Granted:
            permissionAccepted.Invoke();
            break;
        case PermissionStatus::Blocked:
            SetBlocked(true);
            permissionRejected.Invoke();
            break;
        case PermissionStatus::Denied:
            permissionRejected.Invoke();
            break;
    }
}

void AskPermission::SetBlocked(bool blocked) {
    if (micPermissionBlocked) micPermissionBlocked->SetValue(blocked);
}

}  // namespace KrelbyLabs::DeveloperTools
