#pragma once

#include "host/core/Behaviour.h"

namespace host {
class Selectable;
}

// Guards a control against double taps: a press makes it unusable for a while.
class ReEnableButton : public host::Behaviour {
  public:
    host::Selectable* button = nullptr;

    // Unusable now, usable again `wait` seconds of game time later (0: the next frame).
    void RenableAfterWait(float wait);

  private:
    host::Routine _RenableAfterWait(float wait);
};
