/*
 * Links a scene object to the shared permission check: a focus change or a direct call reads the
 * status, while a request listens for one answer and turns it into the accepted or rejected event.
 * Disabling drops both subscriptions.
 */
#include "assessment/AskPermission.h"

#include "host/platform/AppFocus.h"
#include "variables/BoolObject.h"

namespace KrelbyLabs::DeveloperTools {

void AskPermission::OnEnable() {
    focusSubscription = host::AppFocus::OnFocusChanged.Listen([this](bool) { CheckPermissionStatus(); });
}

void AskPermission::OnDisable() {
    focusSubscription.Reset();
    requestSubscription.Reset();
}

void AskPermission::CheckPermissionStatus() {
    SetBlocked(false);
    // Raised on each check that passes, so listeners can hear it repeatedly while nothing has
    // changed.
    if (CheckPermission::CheckPermissionStatus(permissionRequired)) permissionAccepted.Invoke();
}

void AskPermission::RequestPermission() {
    // Listening comes first because the event is raised before RequestPermission returns; a later
    // subscription would miss the answer.
    requestSubscription = CheckPermission::OnPermissionRequestComplete.Listen(
        [this](PermissionStatus status) { OnRequestComplete(status); });
    CheckPermission::RequestPermission(permissionRequired);
}

void AskPermission::OnRequestComplete(PermissionStatus status) {
    requestSubscription.Reset();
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
