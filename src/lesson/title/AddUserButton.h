#pragma once

#include "host/core/Behaviour.h"

namespace host {
class HostObject;
}

// The title's "new child" button: shows the new-profile form.
class AddUserButton : public host::Behaviour {
  public:
    host::HostObject* addUserPanel = nullptr;

    void OnPress();
};
