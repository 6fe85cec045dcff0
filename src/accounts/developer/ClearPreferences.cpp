#include "accounts/developer/ClearPreferences.h"

#include "assessment/KYSettings.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/util/Prefs.h"

// At its start rather than its creation, so the start-up has applied the packaged settings.
void ClearPreferences::OnStart() {
    if (!KrelbyLabs::KYSettings::DebugMode()) {
        host::HostObject::Destroy(*this);
        return;
    }
    host::Log::Warning("Clear preferences: debug mode, so every stored preference is deleted");
    host::Prefs::DeleteAll();
    host::Prefs::Save();
}
