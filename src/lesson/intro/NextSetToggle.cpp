#include "lesson/intro/NextSetToggle.h"

#include "accounts/UserManager.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/ui/Toggle.h"

void NextSetToggle::OnStart() {
    toggle = Object().GetComponent<host::Toggle>();
    toggles = host::HostObject::FindObjectsOfType<host::Toggle>();
    const auto user = UserManager::CurrentUser();
    if (toggle && user && static_cast<int>(user->CurrentSet()) == setId) toggle->SetIsOnWithoutNotify(true);
}

void NextSetToggle::OnToggleSelected() {
    const auto user = UserManager::CurrentUser();
    if (!user) {
        host::Log::Warning("Next set toggle: no profile to choose a set for");
        return;
    }
    for (auto* other : toggles) other->SetIsOnWithoutNotify(false);
    if (toggle) toggle->SetIsOnWithoutNotify(true);
    user->SetCurrentSet(static_cast<SetId>(setId));
    // Saved now: a choice kept only in memory is lost if the app is closed before the lesson.
    UserManager::Save();
}
