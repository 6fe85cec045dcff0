/*
 * Feeds mixed sound to an SDL output device and passes microphone requests on to SdlCaptureDevice.
 * Each Advance asks FramesToQueue how much sound is due, has the mixer fill mixBuffer with it and
 * queues the result. Without an output device the mixer still runs and its sound is dropped. If
 * the audio subsystem does not start, Advance does nothing and no capture opens.
 */
#include "host/backend/SdlAudioBackend.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "host/audio/Mixer.h"
#include "host/core/Log.h"

namespace host {

SdlAudioBackend::SdlAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: no sound available - ") + SDL_GetError());
        return;
    }
    // Set before the output is opened: a missing output still leaves capture usable and a
    // subsystem for the destructor to quit.
    initialised = true;
    OpenOutput();
}

SdlAudioBackend::~SdlAudioBackend() {
    capture.reset();  // closed before the subsystem goes
    if (output != 0) SDL_CloseAudioDevice(output);
    if (initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::OpenOutput() {
    SDL_AudioSpec want{};
    want.freq = DefaultOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    SDL_AudioSpec have{};
    // The rate is the one thing SDL may change, so it is read back below; stereo float stays as
    // mixBuffer holds it.
    output = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (output == 0) {
        Log::Warning(std::string("Audio: no sound output - ") + SDL_GetError());
        return;
    }
    outputRate = have.freq;
    SDL_PauseAudioDevice(output, 0);
}

int SdlAudioBackend::FramesToQueue(double seconds) {
    if (output == 0) {
        // Without a device the sources still play on in time, so waits on them end as usual.
        double exact = seconds * outputRate + silentCarry;
        // The fraction waits for the next call: 0.0101 s at 48000 is 484.8 frames, so 484 now and
        // 0.8 carried; the same step again makes 485.6, so 485.
        double whole = std::floor(exact);
        silentCarry = exact - whole;
        return static_cast<int>(whole);
    }
    const auto frameBytes = static_cast<Uint32>(sizeof(float) * outputChannels);
    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(output) / frameBytes);
    const int target = static_cast<int>(QueueAheadSeconds * outputRate);
    // At 48000 the target is 4800 frames, so with 3000 still queued 1800 more are asked for, and
    // with a full queue none.
    return target > queued ? target - queued : 0;
}

void SdlAudioBackend::Advance(double seconds, Mixer& mixer) {
    if (!initialised) return;
    int frames = FramesToQueue(seconds);
    if (frames == 0) return;
    mixBuffer.resize(static_cast<size_t>(frames) * outputChannels);
    mixer.Mix(mixBuffer.data(), frames, outputRate, outputChannels);
    if (output != 0) {
        SDL_QueueAudio(output, mixBuffer.data(), static_cast<Uint32>(mixBuffer.size() * sizeof(float)));
    }
}

std::vector<std::string> SdlAudioBackend::CaptureDevices() {
    std::vector<std::string> names;
    if (!initialised) return names;
    int count = SDL_GetNumAudioDevices(1);
    for (int i = 0; i < count; ++i) {
        if (const char* name = SDL_GetAudioDeviceName(i, 1)) names.emplace_back(name);
    }
    return names;
}

bool SdlAudioBackend::OpenCapture(const std::string& device, int frequency, std::string& error) {
    if (!initialised) {
        error = "no audio subsystem";
        return false;
    }
    if (!capture) capture = std::make_unique<SdlCaptureDevice>();
    capture->Open(device, frequency);
    // True means the opening has started; a device that then fails is reported through
    // TakeCaptureFailure.
    return true;
}

void SdlAudioBackend::CloseCapture() {
    if (capture) capture->Close();
}

void SdlAudioBackend::TakeCaptured(std::vector<float>& out) {
    out.clear();
    if (capture) capture->Take(out);
}

std::optional<std::string> SdlAudioBackend::TakeCaptureFailure() {
    return capture ? capture->TakeFailure() : std::nullopt;
}

}  // namespace host
