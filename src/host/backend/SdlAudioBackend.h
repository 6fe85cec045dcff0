#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/audio/AudioBackend.h"
#include "host/backend/SdlCaptureDevice.h"

namespace host {

// SDL2 output and capture. Both devices use SDL's queue interface, so mixing and reading the
// microphone happen on the main thread each frame and no state is shared with SDL's thread; the
// microphone opens and closes in the background (SdlCaptureDevice). A missing output or
// microphone is logged and leaves the app running silently.
class SdlAudioBackend : public AudioBackend {
  public:
    static constexpr int DefaultOutputRate = 48000;
    static constexpr double QueueAheadSeconds = 0.1;

    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    void Advance(double seconds, Mixer& mixer) override;
    std::vector<std::string> CaptureDevices() override;
    bool OpenCapture(const std::string& device, int frequency, std::string& error) override;
    void CloseCapture() override;
    void TakeCaptured(std::vector<float>& out) override;
    std::optional<std::string> TakeCaptureFailure() override;

    bool HasOutput() const { return output != 0; }

  private:
    void OpenOutput();
    int FramesToQueue(double seconds);

    bool initialised = false;
    uint32_t output = 0;  // SDL_AudioDeviceID, 0 = none
    std::unique_ptr<SdlCaptureDevice> capture;
    int outputRate = DefaultOutputRate;
    int outputChannels = 2;
    double silentCarry = 0;
    std::vector<float> mixBuffer;
};

}  // namespace host
