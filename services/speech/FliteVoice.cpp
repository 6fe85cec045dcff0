#include "speech/FliteVoice.h"

#include <flite/flite.h>

#include <algorithm>
#include <limits>
#include <string_view>

extern "C" cst_voice* register_cmu_us_slt(const char* voxdir);

namespace zibbo::services {
namespace {

// Kept of the closing pause, so a held vowel dies away instead of stopping dead.
constexpr float phonesReleaseSeconds = 0.05f;

// The samples of the wave from `begin` to `end` seconds.
std::optional<Speech> SpeechOf(cst_utterance* utterance, float begin, float end) {
    const cst_wave* wave = utterance ? utt_wave(utterance) : nullptr;
    if (!wave || wave->num_channels != 1) return std::nullopt;
    const auto at = [&](float seconds) {
        const double sample = static_cast<double>(seconds) * wave->sample_rate;
        return static_cast<int>(std::clamp(sample, 0.0, static_cast<double>(wave->num_samples)));
    };
    Speech speech{{}, wave->sample_rate};
    for (int i = at(begin); i < at(end); ++i) speech.samples.push_back(static_cast<float>(wave->samples[i]) / 32768.0f);
    return speech;
}

}  // namespace

FliteVoice* FliteVoice::Named(std::string_view name) {
    if (name != "slt") return nullptr;
    // Registered once and kept for the process: flite voices are large tables built at registration.
    static FliteVoice* slt = [] {
        flite_init();
        return new FliteVoice(register_cmu_us_slt(nullptr));
    }();
    return slt;
}

FliteVoice::Utterance FliteVoice::Synthesise(const std::string& input, const Prosody& prosody, Synthesis synthesis) {
    std::lock_guard lock(mutex);
    feat_set_float(voice->features, "duration_stretch", prosody.durationStretch);
    feat_set_float(voice->features, "int_f0_target_mean", prosody.pitchHz);
    return Utterance(synthesis(input.c_str(), voice), &delete_utterance);
}

std::optional<Speech> FliteVoice::Say(const std::string& text, const Prosody& prosody) {
    auto utterance = Synthesise(text, prosody, &flite_synth_text);
    return SpeechOf(utterance.get(), 0.0f, std::numeric_limits<float>::max());
}

std::optional<Speech> FliteVoice::SayPhones(const std::string& phones, const Prosody& prosody) {
    auto utterance = Synthesise("pau " + phones + " pau", prosody, &flite_synth_phones);
    if (!utterance) return std::nullopt;
    // Segment ends are in seconds; the phones run from the end of the first pause to the end of the last phone.
    float begin = 0.0f;
    float end = 0.0f;
    for (cst_item* segment = relation_head(utt_relation(utterance.get(), "Segment")); segment;
         segment = item_next(segment)) {
        const bool pause = std::string_view(item_feat_string(segment, "name")) == "pau";
        if (pause && end == 0.0f) begin = item_feat_float(segment, "end");
        if (!pause) end = item_feat_float(segment, "end");
    }
    return SpeechOf(utterance.get(), begin, end + phonesReleaseSeconds);
}

}  // namespace zibbo::services
