#pragma once

#include "host/core/Behaviour.h"

namespace host {
class Text;
}

// Draws a row of underscores under its label (a word the child fills in): a sibling label named
// after this object with "_Underline", drawn first, in the label's place and style.
class Underline : public host::Behaviour {
  public:
    host::Text* text = nullptr;           // the own label
    host::Text* underlineText = nullptr;  // the created underline

    // As many underscores as the label shows characters, in its font, size, colour and alignment.
    void UpdateUnderline();

  protected:
    void OnEnable() override;
    void OnDisable() override;
};
