#pragma once

#include "host/core/ScriptOrder.h"

namespace host {
class Selectable;
}

// Gives a screen's first control the focus whenever the screen is shown (the e-mail field of a
// sign-in form), after the other behaviours have had their frame.
class SetAutoFocus : public host::ScriptOrder<100> {
  public:
    host::Selectable* focus = nullptr;

  protected:
    void OnEnable() override;

  private:
    // A control being shown (or made usable) this frame cannot take the focus yet, so it is tried
    // each frame until a control has it.
    host::Routine _Focus();
};
