#include "host/backend/SdlCaptureDevice.h"

#include <SDL2/SDL.h>

#include <utility>

namespace host {

SdlCaptureDevice::~SdlCaptureDevice() {
    Close();
    // A device still opening is closed by its answer; the worker finishes both before it stops.
    worker.Flush();
    worker.Pump();
    // SDL keeps an error text per thread and frees it only on threads it made itself.
    worker.Enqueue([] {
        SDL_TLSCleanup();
        return true;
    });
}

void SdlCaptureDevice::Open(const std::string& device, int frequency) {
    Close();
    auto found = std::make_shared<Opening>();
    opening = found;
    worker.Enqueue(
        [found, device, frequency] {
            SDL_AudioSpec want{};
            want.freq = frequency;
            want.format = AUDIO_F32SYS;
            want.channels = 1;
            want.samples = 1024;
            SDL_AudioSpec have{};
            // No changes allowed: SDL converts whatever the device gives into mono float at our rate.
            found->id = SDL_OpenAudioDevice(device.empty() ? nullptr : device.c_str(), 1, &want, &have, 0);
            if (found->id == 0) {
                found->error = SDL_GetError();
                return false;
            }
            SDL_PauseAudioDevice(found->id, 0);
            return true;
        },
        [this, found](bool) { Opened(found); });
}

void SdlCaptureDevice::Opened(const std::shared_ptr<Opening>& found) {
    if (found != opening) {
        if (found->id != 0) CloseOnThread(found->id);
        return;
    }
    opening.reset();
    if (found->id == 0) {
        failure = found->error;
        return;
    }
    open = found->id;
}

void SdlCaptureDevice::Close() {
    opening.reset();
    failure.reset();
    if (open != 0) CloseOnThread(open);
    open = 0;
}

void SdlCaptureDevice::CloseOnThread(uint32_t id) {
    worker.Enqueue([id] {
        SDL_CloseAudioDevice(id);
        return true;
    });
}

void SdlCaptureDevice::Take(std::vector<float>& out) {
    worker.Pump();
    out.clear();
    if (open == 0) return;
    const Uint32 available = SDL_GetQueuedAudioSize(open);
    out.resize(available / sizeof(float));
    const Uint32 got = SDL_DequeueAudio(open, out.data(), static_cast<Uint32>(out.size() * sizeof(float)));
    out.resize(got / sizeof(float));
}

std::optional<std::string> SdlCaptureDevice::TakeFailure() {
    worker.Pump();
    return std::exchange(failure, std::nullopt);
}

}  // namespace host
