#pragma once

#include "host/core/Behaviour.h"

namespace host {
class InputField;
class Toggle;
}  // namespace host

// The "show password" switch beside a password field.
class TogglePasswordVisibility : public host::Behaviour {
  public:
    host::InputField* passwordField = nullptr;
    host::Toggle* toggle = nullptr;

    // On: the field shows its text plainly; off: it masks it. The shown text changes at once.
    void SetVisible();
};
