#pragma once

#include <string>

#include "host/core/Behaviour.h"

namespace host {
class Text;
}

// Shows a sentence for a while ("A new e-mail is on its way."), then clears the label.
class SetResetText : public host::Behaviour {
  public:
    std::string sentence;
    float waitTime = 5;
    host::Text* text = nullptr;

    // Each run clears the label at the end of its own wait, also when another run came between.
    void Run();

  private:
    host::Routine _Run();
};
