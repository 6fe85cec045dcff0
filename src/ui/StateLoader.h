#pragma once

#include "host/core/Behaviour.h"

class UIState;
class UIStateTransitioner;

// Enters a configured state from a screen, at once or after a delay.
class StateLoader : public host::Behaviour {
  public:
    UIState* targetState = nullptr;
    UIStateTransitioner* transitioner = nullptr;  // unset: the one on the same object

    void LoadState();
    void LoadStateAfterDelay(float delay);

  protected:
    void OnCreate() override;

  private:
    host::Routine _LoadStateAfterDelay(float delay);
};
