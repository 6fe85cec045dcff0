#include "content/SpeechSynthesiser.h"

#include <espeak-ng/speak_lib.h>

#include <array>
#include <mutex>
#include <utility>

#include "host/core/Log.h"

namespace zibbo::services {
namespace {

// Every voice of the outside service is a woman's voice; "+f3" is espeak-ng's matching variant.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> voices = {{
    {"Salli", "en-us+f3"},
    {"Conchita", "es+f3"},
    {"Ines", "pt+f3"},
    {"Celine", "fr+f3"},
    {"Marlene", "de+f3"},
    {"Carla", "it+f3"},
}};

// Words per minute: a little slower than espeak-ng's default, for children learning to read.
constexpr int speechRate = 140;

std::mutex engineMutex;
int sampleRate = 0;
bool started = false;

int Collect(short* samples, int count, espeak_EVENT* events) {
    auto* out = static_cast<std::vector<int16_t>*>(events->user_data);
    if (samples && count > 0 && out) out->insert(out->end(), samples, samples + count);
    return 0;
}

// Called with engineMutex held.
bool StartEngine() {
    if (started) return sampleRate > 0;
    started = true;
    sampleRate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (sampleRate <= 0) {
        sampleRate = 0;
        host::Log::Error("Content service: espeak-ng could not start (is espeak-ng-data installed?)");
        return false;
    }
    espeak_SetSynthCallback(&Collect);
    espeak_SetParameter(espeakRATE, speechRate, 0);
    return true;
}

}  // namespace

std::optional<std::string> SpeechSynthesiser::EspeakVoice(std::string_view voiceName) {
    for (const auto& [name, voice] : voices) {
        if (name == voiceName) return std::string(voice);
    }
    return std::nullopt;
}

std::optional<std::vector<int16_t>> SpeechSynthesiser::Speak(const std::string& text, const std::string& espeakVoice) {
    std::lock_guard lock(engineMutex);
    if (!StartEngine()) return std::nullopt;
    if (espeak_SetVoiceByName(espeakVoice.c_str()) != EE_OK) {
        host::Log::Error("Content service: espeak-ng has no voice " + espeakVoice);
        return std::nullopt;
    }
    std::vector<int16_t> samples;
    espeak_ERROR result =
        espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &samples);
    if (result != EE_OK) {
        host::Log::Error("Content service: espeak-ng synthesis failed (" + std::to_string(result) + ")");
        return std::nullopt;
    }
    return samples;
}

int SpeechSynthesiser::SampleRate() {
    std::lock_guard lock(engineMutex);
    StartEngine();
    return sampleRate;
}

}  // namespace zibbo::services
