#pragma once

#include "host/core/Behaviour.h"
#include "host/core/Event.h"

class UIState;
class UIStateMachine;

// On the root of a screen: its four moments as events, and the way its controls ask the machine
// for another state.
class UIStateTransitioner : public host::Behaviour {
  public:
    UIStateMachine* stateMachine = nullptr;
    host::Event<> OnLoad;
    host::Event<> OnShow;
    host::Event<> OnHide;
    host::Event<> OnUnload;

    void LoadState(UIState* target);
    void RewindToState(UIState* target);
    // Deactivates this screen (the end of a hide animation).
    void DisableSelf();
};
