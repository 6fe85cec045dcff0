#pragma once

#include "host/core/Behaviour.h"

class GameEvent;

// Raises its event when a control triggers Send().
class SendEvent : public host::Behaviour {
  public:
    GameEvent* gameEvent = nullptr;
    void Send();
};
