#pragma once

#include "host/core/Behaviour.h"

namespace host {

class HostObject;

// Fades, disables or hides from the pointer everything below its object.
class Group : public Behaviour {
  public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Whether the groups around `object` (itself included) let its controls be used.
    static bool AllowsInteraction(const HostObject& object);
};

}  // namespace host
