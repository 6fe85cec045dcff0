#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/audio/AudioBackend.h"

namespace host {

// SDL2 output and capture. Both devices use SDL's queue interface, so mixing and reading the
// microphone happen on the main thread each frame and no state is shared with SDL's thread.
// A missing output or microphone is logged and leaves the app running silently.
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

    bool HasOutput() const { return output != 0; }

  private:
    void OpenOutput();
    int FramesToQueue(double seconds);

    bool initialised = false;
    uint32_t output = 0;  // SDL_AudioDeviceID, 0 = none
    uint32_t capture = 0;
    int outputRate = DefaultOutputRate;
    int outputChannels = 2;
    double silentCarry = 0;
    std::vector<float> mixBuffer;
};

}  // namespace host
