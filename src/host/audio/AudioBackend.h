#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

class Mixer;

// What a platform supplies for sound: an output the mixer renders into and one capture device.
// Everything is called on the main thread from Audio::Advance and Microphone.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // Time has passed: render the mixer's output for it and collect captured input.
    virtual void Advance(double seconds, Mixer& mixer) = 0;

    virtual std::vector<std::string> CaptureDevices() = 0;
    // Opens `device` ("" = the default) for mono capture at `frequency`; on failure `error` says why.
    // A backend that opens devices in the background answers true and reports a failure later.
    virtual bool OpenCapture(const std::string& device, int frequency, std::string& error) = 0;
    // Why the capture opened in the background could not be opened, once; nullopt otherwise.
    virtual std::optional<std::string> TakeCaptureFailure() { return std::nullopt; }
    virtual void CloseCapture() = 0;
    // Moves the mono samples captured since the last call into `out` (replacing its contents).
    virtual void TakeCaptured(std::vector<float>& out) = 0;
    // Whether the user lets the app use the microphone.
    virtual bool CaptureAllowed() const { return true; }
};

}  // namespace host
