#pragma once

#include <string>

#include "host/core/Behaviour.h"

namespace host {
class Text;
}

// Shows the start of a sentence with its bold word as a bold gap to fill: from a parent label such
// as "The <b>cat</b> sat", its own label gets "The<b>__</b>" (the text before the word trimmed, one
// underscore fewer than the word has letters). Rebuilt from the parent's text each time it is enabled.
class CopyTextAndUnderline : public host::Behaviour {
  public:
    host::Text* textParent = nullptr;
    host::Text* textChild = nullptr;
    std::string mainText;
    std::string underline;

  protected:
    void OnEnable() override;
};
