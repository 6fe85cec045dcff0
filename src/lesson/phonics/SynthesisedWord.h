#pragma once

#include <memory>
#include <string>

#include "host/audio/AudioClip.h"
#include "host/core/Routine.h"

// A word spoken by the speech service, awaited by a lesson routine. The answer may never come (a
// request that fails without raising, a service that hangs), so the wait has a limit of its own.
class SynthesisedWord {
  public:
    // The clip for `text`, or nullptr when the service failed or gave none within `timeout` seconds
    // of game time (a stopped clock, such as the network panel's, holds the limit too).
    static host::RoutineOf<std::shared_ptr<host::AudioClip>> Fetch(std::string text, float timeout);
    // Whether the speech service runs on this device, so that it answers without a network.
    static bool IsLocal();
};
