#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zibbo::tools {

// A synthetic speaker standing in for a child: one of flite's voices or an espeak-ng voice.
struct TestVoice {
    enum class Engine { Flite, Espeak };
    std::string name;  // as the table shows it, e.g. "flite slt"
    Engine engine = Engine::Flite;
    std::string engineVoice;  // flite: "slt", "rms", "awb", "kal", "kal16"; espeak-ng: a voice name like "en-us+f3"
};

// How a clip is spoken: `slower` stretches durations; `pitchHz` moves the voice's mean pitch (0 keeps it), from
// `ownPitchHz`, where it is without.
struct Delivery {
    double slower = 1.0;
    double pitchHz = 0;
    double ownPitchHz = 0;
};

// Speech from the synthesisers at 16 kHz. Not thread-safe: both engines keep global state.
class SyntheticSpeech {
  public:
    // A word as the voice reads it; empty when the engine or the voice is missing.
    static std::vector<int16_t> Word(const TestVoice& voice, const std::string& word, const Delivery& delivery);
    // A sound from its CMU phones ("SH", "K AH"); engines read "sh" as letter names, so sounds need phones.
    static std::vector<int16_t> Phones(const TestVoice& voice, const std::string& phones, const Delivery& delivery);
};

}  // namespace zibbo::tools
