/*
 * Turns text into levelled speech samples with one of two engines. VoiceFor maps an endpoint voice
 * name to an engine voice, Speak runs that engine, and the results of both go through the same
 * trimming and levelling. The espeak-ng path works on process-wide state: it starts the library on
 * first use and holds one lock from choosing the voice to the end of synthesis, so that one
 * request's voice cannot change under another.
 */
#include "content/SpeechSynthesiser.h"

#include <espeak-ng/speak_lib.h>

#include <array>
#include <mutex>
#include <sstream>
#include <utility>

#include "host/core/Log.h"
#include "speech/Narrator.h"

namespace zibbo::services {
namespace {

using Engine = SynthesisVoice::Engine;

// Every voice of the outside service is a woman's voice. flite speaks only English, so the other
// languages keep espeak-ng, with "+f3", its matching variant.
constexpr std::array<std::pair<std::string_view, SynthesisVoice>, 6> voices = {{
    {"Salli", {Engine::Flite, Narrator::voice}},
    {"Conchita", {Engine::Espeak, "es+f3"}},
    {"Ines", {Engine::Espeak, "pt+f3"}},
    {"Celine", {Engine::Espeak, "fr+f3"}},
    {"Marlene", {Engine::Espeak, "de+f3"}},
    {"Carla", {Engine::Espeak, "it+f3"}},
}};

// Words per minute: a little slower than espeak-ng's default, for children learning to read.
constexpr int espeakRate = 140;

// espeak-ng keeps one global state, so every call takes this lock.
std::mutex espeakMutex;
int espeakSampleRate = 0;
// Set at the first attempt, whether or not it succeeds, so a failed start is logged once; later
// calls see a rate of 0 and give up.
bool espeakStarted = false;

// espeak-ng calls this with blocks of samples while espeak_Synth runs; user_data is the vector
// handed to that call. The 16-bit values are scaled to the range from -1 to just under 1, so 16384
// becomes 0.5. Returning 0 lets synthesis go on.
int Collect(short* samples, int count, espeak_EVENT* events) {
    auto* out = static_cast<std::vector<float>*>(events->user_data);
    if (samples && count > 0 && out) {
        for (int i = 0; i < count; ++i) out->push_back(static_cast<float>(samples[i]) / 32768.0f);
    }
    return 0;
}

// Called with espeakMutex held.
bool StartEspeak() {
    if (espeakStarted) return espeakSampleRate > 0;
    espeakStarted = true;
    // Gives the sample rate in Hz, or a negative value on failure. The DONT_EXIT option makes
    // missing voice data come back as an error instead of ending the process.
    espeakSampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (espeakSampleRate <= 0) {
        espeakSampleRate = 0;
        host::Log::Error("Content service: espeak-ng could not start (is espeak-ng-data installed?)");
        return false;
    }
    espeak_SetSynthCallback(&Collect);
    espeak_SetParameter(espeakRATE, espeakRate, 0);
    return true;
}

std::optional<Speech> SpeakEspeak(const std::string& text, std::string_view voice) {
    std::lock_guard lock(espeakMutex);
    if (!StartEspeak()) return std::nullopt;
    if (espeak_SetVoiceByName(std::string(voice).c_str()) != EE_OK) {
        host::Log::Error("Content service: espeak-ng has no voice " + std::string(voice));
        return std::nullopt;
    }
    Speech speech{{}, espeakSampleRate};
    // The size counts the closing zero byte. In synchronous mode the call returns after the last
    // callback, so the samples are complete by then and the pointer to this local is no longer
    // used.
    espeak_ERROR result =
        espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &speech.samples);
    if (result != EE_OK) {
        host::Log::Error("Content service: espeak-ng synthesis failed (" + std::to_string(result) + ")");
        return std::nullopt;
    }
    return speech;
}

std::optional<Speech> SpeakFlite(const std::string& text, std::string_view voice) {
    FliteVoice* flite = FliteVoice::Named(voice);
    auto speech = flite ? flite->Say(text, Narrator::prosody) : std::nullopt;
    if (!speech) host::Log::Error("Content service: flite could not speak with " + std::string(voice));
    return speech;
}

}  // namespace

// For Conchita the key begins "espeak-ng es+f3 140wpm". A setting that alters the sound has to be
// part of it, or clips made before and after a change would share a key.
std::string SynthesisVoice::CacheKey() const {
    std::ostringstream key;
    if (engine == Engine::Flite) {
        key << "flite " << name << " x" << Narrator::prosody.durationStretch << ' ' << Narrator::prosody.pitchHz
            << "Hz";
    } else {
        key << "espeak-ng " << name << ' ' << espeakRate << "wpm";
    }
    key << ' ' << Narrator::loudness.speechRmsDb << "dB";
    return key.str();
}

std::optional<SynthesisVoice> SpeechSynthesiser::VoiceFor(std::string_view voiceName) {
    for (const auto& [name, voice] : voices) {
        if (name == voiceName) return voice;
    }
    return std::nullopt;
}

std::optional<Speech> SpeechSynthesiser::Speak(const std::string& text, const SynthesisVoice& voice) {
    auto speech = voice.engine == Engine::Flite ? SpeakFlite(text, voice.name) : SpeakEspeak(text, voice.name);
    if (!speech) return std::nullopt;
    speech->samples = SpeechShaping::Trim(speech->samples, speech->sampleRate);
    SpeechShaping::Normalise(speech->samples, speech->sampleRate, Narrator::loudness);
    return speech;
}

}  // namespace zibbo::services
