#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct cst_voice_struct;
struct cst_utterance_struct;

namespace zibbo::services {

// How a line is spoken: durations scaled by durationStretch (1.18 is about 0.85 times the voice's
// rate) and the pitch centred on pitchHz.
struct Prosody {
    float durationStretch;
    float pitchHz;
};

struct Speech {
    std::vector<float> samples;  // mono, -1..1
    int sampleRate = 0;
};

// A flite voice. flite keeps the prosody in the voice's own features, so each synthesis takes the
// voice's lock.
class FliteVoice {
  public:
    // The linked-in voice of that name ("slt"); null for any other.
    static FliteVoice* Named(std::string_view name);

    // Empty when flite could not synthesise the text.
    std::optional<Speech> Say(const std::string& text, const Prosody& prosody);
    // Phone input in the voice's phone set ("sh", "t hh"), so a sound is spoken rather than its letters.
    // The phones are spoken between pauses, which the answer leaves out: a pause is stretched with the
    // phones and carries a faint hiss.
    std::optional<Speech> SayPhones(const std::string& phones, const Prosody& prosody);

  private:
    explicit FliteVoice(cst_voice_struct* voice) : voice(voice) {}
    using Synthesis = cst_utterance_struct* (*)(const char* input, cst_voice_struct* voice);
    using Utterance = std::unique_ptr<cst_utterance_struct, void (*)(cst_utterance_struct*)>;
    Utterance Synthesise(const std::string& input, const Prosody& prosody, Synthesis synthesis);

    cst_voice_struct* voice;
    std::mutex mutex;
};

}  // namespace zibbo::services
