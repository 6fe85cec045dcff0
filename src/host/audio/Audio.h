#pragma once

#include <memory>

#include "host/audio/AudioBackend.h"
#include "host/audio/HeadlessAudioBackend.h"
#include "host/audio/Mixer.h"

namespace host {

// The process's sound: one backend and one mixer. Until a backend is installed the headless one
// serves. The frame loop calls Advance once per frame with the real (unscaled) frame time, so
// sound and the microphone run on while the game clock is paused.
class Audio {
  public:
    static void Advance(double realSeconds);
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    static AudioBackend& Backend();
    static Mixer& GetMixer();
    // The installed backend when it is the headless one, else nullptr.
    static HeadlessAudioBackend* Headless();
    // A fresh headless backend and no capture; sources keep their registration.
    static HeadlessAudioBackend& Reset();
};

}  // namespace host
