#pragma once

#include <string_view>

#include "speech/FliteVoice.h"
#include "speech/SpeechShaping.h"

namespace zibbo::services {

// How Zibbo's narrator speaks, in the packaged clips and in served words alike: flite's slt voice,
// slower than adult speech and a little higher, every clip at one level.
struct Narrator {
    static constexpr std::string_view voice = "slt";
    static constexpr Prosody prosody{1.18f, 200.0f};
    static constexpr Loudness loudness{-18.0f, -1.0f};
};

}  // namespace zibbo::services
