#pragma once

#include "assessment/CheckPermission.h"
#include "host/core/Behaviour.h"
#include "host/core/Event.h"

class BoolObject;

namespace KrelbyLabs::DeveloperTools {

// Asks for one configured permission and turns the outcome into scene events and a shared
// blocked flag. The status is checked again whenever the app gains or loses focus, so a
// permission granted in the system settings is noticed on return.
class AskPermission : public host::Behaviour {
  public:
    PermissionType permissionRequired = PermissionType::Microphone;
    BoolObject* micPermissionBlocked = nullptr;
    host::Event<> permissionAccepted;
    host::Event<> permissionRejected;

    void CheckPermissionStatus();
    void RequestPermission();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnRequestComplete(PermissionStatus status);
    void SetBlocked(bool blocked);

    host::Subscription focusSubscription;
    host::Subscription requestSubscription;
};

}  // namespace KrelbyLabs::DeveloperTools
