#pragma once

#include "host/core/Behaviour.h"

namespace KrelbyLabs::DeveloperTools {

// Opens this app's own page in the system settings, where a parent can grant a blocked permission.
class GoToAppSettings : public host::Behaviour {
  public:
    void GoToSettings();
};

}  // namespace KrelbyLabs::DeveloperTools
