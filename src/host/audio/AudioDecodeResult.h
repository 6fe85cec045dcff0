#pragma once

#include <memory>
#include <string>

#include "host/audio/AudioClip.h"

namespace host {

// A decoded clip, or no clip and the reason the bytes did not decode.
struct AudioDecodeResult {
    std::shared_ptr<AudioClip> clip;
    std::string error;

    explicit operator bool() const { return clip != nullptr; }
};

}  // namespace host
