#pragma once

#include "host/core/Behaviour.h"

// Deactivates its own object a moment after a control asks (a panel closing after its last tap).
class DisableAfter : public host::Behaviour {
  public:
    float delay = 0.05f;

    void StartTimer();

  private:
    host::Routine _StartTimer();
};
