#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zibbo::services {

// Speech from espeak-ng. The library keeps one global state, so every call takes one lock.
class SpeechSynthesiser {
  public:
    // The espeak-ng voice standing in for a speech service voice name ("Salli", "Celine", ...);
    // empty for names the service does not offer.
    static std::optional<std::string> EspeakVoice(std::string_view voiceName);

    // Mono 16-bit samples at SampleRate() (none when the text says nothing); empty when synthesis failed.
    static std::optional<std::vector<int16_t>> Speak(const std::string& text, const std::string& espeakVoice);
    // The library's output rate (0 when it could not start).
    static int SampleRate();
};

}  // namespace zibbo::services
