#pragma once

#include <string>

#include "host/core/Behaviour.h"
#include "lesson/voice/TapReceiver.h"

// The mascot's answer to a tap: plays `animationName`, then ignores taps for two seconds so a
// drumming finger does not restart the move.
class ReactionScript : public host::Behaviour, public TapReceiver {
  public:
    static constexpr float BlockedSeconds = 2;

    std::string animationName;
    bool canPlay = true;

    void OnTapped() override;

  private:
    host::Routine _Unblock();
};
