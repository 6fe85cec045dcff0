#pragma once

#include <string>

#include "host/core/Behaviour.h"

namespace host {
class Animator;
}

// Lets a control or an event switch one named boolean of the animator on its object.
class SetAnimatorBool : public host::Behaviour {
  public:
    host::Animator* animator = nullptr;
    std::string boolName;

    void SetBool(bool value);

  protected:
    void OnCreate() override;
};
