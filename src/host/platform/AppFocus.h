#pragma once

#include "host/core/HostEvent.h"

namespace host {

// The app window gaining (true) or losing (false) focus, e.g. on return from the system settings.
class AppFocus {
  public:
    static inline HostEvent<bool> OnFocusChanged;
};

}  // namespace host
