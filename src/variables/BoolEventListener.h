#pragma once

#include "host/core/Behaviour.h"
#include "host/core/Event.h"

class BoolObject;

// Chooses one of two responses by a shared boolean.
class BoolEventListener : public host::Behaviour {
  public:
    BoolObject* boolObject = nullptr;
    host::Event<> boolTrue;
    host::Event<> boolFalse;

    void BoolEventChecker();
};
