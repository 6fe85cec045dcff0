#pragma once

#include <string>
#include <vector>

#include "host/core/Behaviour.h"

// Strikes a random pose each time its object becomes active: one of `poses` is played on the
// first animator found in the object or below it, from its point in the state's clip.
class StatuePoser : public host::Behaviour {
  public:
    struct Pose {
        std::string state;
        float normalizedTime = 0;  // 0..1 through the state's clip
    };

    std::vector<Pose> poses;

  protected:
    void OnEnable() override;
};
