#pragma once

#include <string>

#include "host/core/Behaviour.h"

namespace host {

class Animator;

// Sets a trigger of the animator on its object after a random wait between minSeconds and
// maxSeconds of game time, again and again: a blink every 2 to 6 s never looks mechanical.
class RandomTrigger : public Behaviour {
  public:
    std::string trigger = "blink";
    float minSeconds = 2;
    float maxSeconds = 6;

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    void Schedule();
    float waited = 0;
    float wait = 0;
};

}  // namespace host
