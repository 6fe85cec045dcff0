#pragma once

#include <string>

#include "host/core/Routine.h"
#include "lesson/voice/VOManager.h"
#include "lesson/voice/ZibboAnimationManager.h"

// A narrator's line or a move of Zibbo's, started now, as the wait until it is over: how the games
// pace their routines (`co_await Paced::Say("awesome faces");`).
class Paced {
  public:
    static host::WaitSeconds Say(const std::string& clip) { return {VOManager::PlayVO(clip)}; }
    static host::WaitSeconds Move(const std::string& trigger) {
        return {ZibboAnimationManager::PlayAnimation(trigger)};
    }
};
