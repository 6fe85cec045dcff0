/*
 * Speaks words or phone strings through flite or espeak-ng and brings the result to 16 kHz. Word
 * hands its text straight to the voice's engine, while Phones first respells the phones the way
 * that engine reads them. Each engine starts once, on first use, and keeps its settings between
 * calls, so each call sets speed and pitch again. Failures come back as an empty vector.
 */
#include "SyntheticSpeech.h"

#include <espeak-ng/speak_lib.h>
#include <flite/flite.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <string_view>

#include "scorer/Resampler.h"

extern "C" {
cst_voice* register_cmu_us_slt(const char* voxdir);
cst_voice* register_cmu_us_rms(const char* voxdir);
cst_voice* register_cmu_us_awb(const char* voxdir);
cst_voice* register_cmu_us_kal(const char* voxdir);
cst_voice* register_cmu_us_kal16(const char* voxdir);
}

namespace zibbo::tools {
namespace {

constexpr int kRate = 16000;
constexpr int kEspeakWordsPerMinute = 150;
constexpr int kEspeakPitch = 50;  // espeak-ng's own default

// CMU phones as espeak-ng's English phoneme names, for "[[...]]" input.
const std::map<std::string, std::string, std::less<>> kEspeakPhonemes = {
    {"AA", "A:"}, {"AE", "a"},  {"AH", "V"},  {"AO", "O:"}, {"AW", "aU"}, {"AY", "aI"}, {"B", "b"}, {"CH", "tS"},
    {"D", "d"},   {"DH", "D"},  {"EH", "E"},  {"ER", "3:"}, {"EY", "eI"}, {"F", "f"},   {"G", "g"}, {"HH", "h"},
    {"IH", "I"},  {"IY", "i:"}, {"JH", "dZ"}, {"K", "k"},   {"L", "l"},   {"M", "m"},   {"N", "n"}, {"NG", "N"},
    {"OW", "oU"}, {"OY", "OI"}, {"P", "p"},   {"R", "r"},   {"S", "s"},   {"SH", "S"},  {"T", "t"}, {"TH", "T"},
    {"UH", "U"},  {"UW", "u:"}, {"V", "v"},   {"W", "w"},   {"Y", "j"},   {"Z", "z"},   {"ZH", "Z"}};

// Voices are registered once, on the first call, and the same pointer is handed out from then on,
// so features set on a voice last beyond the call that set them. An unknown name gives nullptr.
cst_voice* FliteVoice(const std::string& name) {
    static const std::map<std::string, cst_voice*, std::less<>> voices = [] {
        flite_init();
        return std::map<std::string, cst_voice*, std::less<>>{{"slt", register_cmu_us_slt(nullptr)},
                                                              {"rms", register_cmu_us_rms(nullptr)},
                                                              {"awb", register_cmu_us_awb(nullptr)},
                                                              {"kal", register_cmu_us_kal(nullptr)},
                                                              {"kal16", register_cmu_us_kal16(nullptr)}};
    }();
    const auto found = voices.find(name);
    return found == voices.end() ? nullptr : found->second;
}

// Copies the samples out, so the caller can delete the wave afterwards.
std::vector<int16_t> Samples(const cst_wave* wave) {
    if (wave == nullptr) return {};
    std::vector<int16_t> pcm(wave->samples, wave->samples + wave->num_samples * wave->num_channels);
    return pcm;
}

std::vector<int16_t> To16k(const std::vector<int16_t>& pcm, int rate) {
    return services::Resampler::Convert(pcm, rate, kRate);
}

std::vector<int16_t> Flite(const TestVoice& voice, const std::string& text, bool phones, const Delivery& delivery) {
    cst_voice* engine = FliteVoice(voice.engineVoice);
    if (engine == nullptr) return {};
    feat_set_float(engine->features, "duration_stretch", static_cast<float>(delivery.slower));
    // Without the removal, a voice once given a pitch would keep it in later calls that ask for
    // its own.
    if (delivery.pitchHz > 0)
        feat_set_float(engine->features, "int_f0_target_mean", static_cast<float>(delivery.pitchHz));
    else
        feat_remove(engine->features, "int_f0_target_mean");
    std::vector<int16_t> pcm;
    int rate = kRate;
    if (phones) {
        cst_utterance* utterance = flite_synth_phones(text.c_str(), engine);
        if (utterance != nullptr) {
            rate = utt_wave(utterance)->sample_rate;
            // The utterance owns its wave, so the samples and the rate must be taken before it is
            // deleted.
            pcm = Samples(utt_wave(utterance));
            delete_utterance(utterance);
        }
    } else {
        cst_wave* wave = flite_text_to_wave(text.c_str(), engine);
        if (wave != nullptr) {
            rate = wave->sample_rate;
            pcm = Samples(wave);
            delete_wave(wave);
        }
    }
    return To16k(pcm, rate);
}

// espeak-ng's pitch setting (0-99) for a mean pitch: each step raises it about 1.1 %, up to where the voice
// allows.
int EspeakPitch(const Delivery& delivery) {
    // Both pitches are needed to work out a ratio; without them the default stays. Going from 100
    // Hz to 110 Hz is about 8.7 steps, so 50 becomes 59.
    if (delivery.pitchHz <= 0 || delivery.ownPitchHz <= 0) return kEspeakPitch;
    const double steps = std::log(delivery.pitchHz / delivery.ownPitchHz) / std::log(1.011);
    return std::clamp(static_cast<int>(std::lround(kEspeakPitch + steps)), 0, 99);
}

// espeak-ng hands over the speech in pieces, and each is appended to the vector that Espeak passed
// as user data. The closing call has no samples, hence the null check. Returning 0 lets synthesis
// go on.
int CollectEspeak(short* samples, int count, espeak_EVENT* events) {
    auto* out = static_cast<std::vector<int16_t>*>(events->user_data);
    if (samples != nullptr && count > 0) out->insert(out->end(), samples, samples + count);
    return 0;
}

std::vector<int16_t> Espeak(const TestVoice& voice, const std::string& text, const Delivery& delivery) {
    // Holds the engine's sample rate, or an error value if it did not start. The start is not
    // tried again, so after a failure each later call returns empty.
    static const int rate = [] {
        const int started = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (started > 0) espeak_SetSynthCallback(&CollectEspeak);
        return started;
    }();
    if (rate <= 0 || espeak_SetVoiceByName(voice.engineVoice.c_str()) != EE_OK) return {};
    // Slower speech means fewer words a minute: a `slower` of 1.4 gives 150 / 1.4, cut to 107.
    espeak_SetParameter(espeakRATE, static_cast<int>(kEspeakWordsPerMinute / delivery.slower), 0);
    espeak_SetParameter(espeakPITCH, EspeakPitch(delivery), 0);
    std::vector<int16_t> pcm;
    // The size includes the closing null. The phonemes flag makes "[[...]]" read as phoneme names,
    // and in synchronous mode `pcm` is filled by the time the call returns.
    if (espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8 | espeakPHONEMES, nullptr,
                     &pcm) != EE_OK)
        return {};
    return To16k(pcm, rate);
}

std::string Lower(std::string text) {
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // can hold.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::vector<int16_t> SyntheticSpeech::Word(const TestVoice& voice, const std::string& word, const Delivery& delivery) {
    return voice.engine == TestVoice::Engine::Flite ? Flite(voice, word, false, delivery)
                                                    : Espeak(voice, word, delivery);
}

// "SH SH" becomes "pau sh sh pau" for flite, with a pause at each end, and "[[SS]]" for espeak-ng,
// whose names are joined without spaces.
std::vector<int16_t> SyntheticSpeech::Phones(const TestVoice& voice, const std::string& phones,
                                             const Delivery& delivery) {
    std::istringstream stream(phones);
    std::string spelled = voice.engine == TestVoice::Engine::Flite ? "pau" : "[[";
    for (std::string phone; stream >> phone;) {
        if (voice.engine == TestVoice::Engine::Flite) {
            spelled += " " + Lower(phone);
            continue;
        }
        const auto found = kEspeakPhonemes.find(phone);
        // One phone outside the table drops the whole sound rather than speaking it with a gap.
        // Flite's phones are not checked here.
        if (found == kEspeakPhonemes.end()) return {};
        spelled += found->second;
    }
    if (voice.engine == TestVoice::Engine::Flite) return Flite(voice, spelled + " pau", true, delivery);
    return Espeak(voice, spelled + "]]", delivery);
}

}  // namespace zibbo::tools
