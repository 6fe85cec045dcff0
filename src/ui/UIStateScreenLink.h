#pragma once

#include "host/core/Behaviour.h"

class UIState;

// Sits on a state's created screen and tells the state when the screen goes (with its scene,
// say), so the state creates it again on its next entry instead of using a dead object.
class UIStateScreenLink : public host::Behaviour {
  public:
    UIState* state = nullptr;

  protected:
    void OnDestroy() override;
};
