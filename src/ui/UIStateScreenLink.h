#pragma once

#include "host/core/Behaviour.h"
#include "host/core/Event.h"

class UIState;

// Sits on a state's created screen and tells the state when the screen goes, so the state
// creates it again on its next entry instead of using a dead object. When the scene the screen
// belongs to is left, the state is unloaded first, so the screen hears its OnUnload while all of
// it is still there.
class UIStateScreenLink : public host::Behaviour {
  public:
    UIState* state = nullptr;

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    host::Subscription sceneSubscription;
};
