#pragma once

#include <vector>

#include "host/core/Behaviour.h"

namespace host {
class Toggle;
}

// One set's toggle on the set-choice screen: choosing it makes that set the child's next lesson,
// switches the other sets' toggles off and saves the profiles.
class NextSetToggle : public host::Behaviour {
  public:
    host::Toggle* toggle = nullptr;
    std::vector<host::Toggle*> toggles;
    int setId = 0;

    void OnToggleSelected();

  protected:
    void OnStart() override;
};
