/*
 * Holds the process's one backend and one mixer, both created on first use. Each step runs the
 * backend first, so the microphone then takes input collected in the same frame.
 */
#include "host/audio/Audio.h"

#include "host/audio/Microphone.h"

namespace host {

namespace {

std::unique_ptr<AudioBackend>& Installed() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<HeadlessAudioBackend>();
    return backend;
}

}  // namespace

void Audio::Advance(double realSeconds) {
    AudioBackend& backend = Backend();
    backend.Advance(realSeconds, GetMixer());
    Microphone::Pump(backend, realSeconds);
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // Ended before the swap, because End closes the capture through the backend still installed;
    // the empty name matches any capture.
    Microphone::End("");
    Microphone::Reset();
    Installed() = backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>();
}

AudioBackend& Audio::Backend() {
    return *Installed();
}

Mixer& Audio::GetMixer() {
    // Never destroyed: sources on objects torn down at exit still unregister from it.
    static Mixer* mixer = new Mixer;
    return *mixer;
}

HeadlessAudioBackend* Audio::Headless() {
    return dynamic_cast<HeadlessAudioBackend*>(&Backend());
}

HeadlessAudioBackend& Audio::Reset() {
    auto fresh = std::make_unique<HeadlessAudioBackend>();
    // The object stays put when its pointer moves, so the reference holds until the next
    // SetBackend.
    HeadlessAudioBackend& headless = *fresh;
    SetBackend(std::move(fresh));
    return headless;
}

}  // namespace host
