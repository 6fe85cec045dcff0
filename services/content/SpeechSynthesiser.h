#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "speech/FliteVoice.h"

namespace zibbo::services {

// The engine voice that speaks for one voice name of the speech endpoint.
struct SynthesisVoice {
    enum class Engine { Flite, Espeak };
    Engine engine;
    std::string_view name;  // "slt", "es+f3"

    // Names how this voice's clips sound (engine, voice, manner), so a cached clip made another way
    // is never served for it.
    std::string CacheKey() const;
};

// Speech for the endpoint: flite where it has a voice for the language, espeak-ng elsewhere; every
// clip trimmed and levelled as the packaged clips are.
class SpeechSynthesiser {
  public:
    // Empty for names the service does not offer.
    static std::optional<SynthesisVoice> VoiceFor(std::string_view voiceName);

    // The spoken text (no samples when it says nothing); empty when synthesis failed.
    static std::optional<Speech> Speak(const std::string& text, const SynthesisVoice& voice);
};

}  // namespace zibbo::services
