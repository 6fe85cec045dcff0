#pragma once

#include <memory>

#include "host/audio/AudioClip.h"

namespace host {

// One clip being played by a source: where it is and how loud.
struct AudioVoice {
    std::shared_ptr<AudioClip> clip;
    double position = 0;  // in clip frames; fractional because pitch resamples
    float volume = 1.0f;
    bool loop = false;
};

}  // namespace host
