#pragma once

#include "host/core/Event.h"

namespace host {

// The app window gaining (true) or losing (false) focus, e.g. on return from the system settings.
class AppFocus {
  public:
    static inline Event<bool> OnFocusChanged;
};

}  // namespace host
