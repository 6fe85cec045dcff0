#pragma once

#include "host/core/Behaviour.h"
#include "host/core/Event.h"

class GameEvent;

// Runs its response when its event is raised, while its screen is active.
class GameEventListener : public host::Behaviour {
  public:
    GameEvent* Event = nullptr;
    host::Event<> Response;

    void OnEventRaised() { Response.Invoke(); }

  protected:
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;
};
