#pragma once

#include "host/core/Behaviour.h"

// Lets a control deactivate the object this sits on.
class DisableObject : public host::Behaviour {
  public:
    void Disable();
};
