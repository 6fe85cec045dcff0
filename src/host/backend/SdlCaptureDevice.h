#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/util/SerialWorker.h"

namespace host {

// The microphone through SDL's capture queue, opened and closed on a thread of its own: closing a
// device waits for SDL's audio thread to end (tens of milliseconds) and opening one can take as
// long, so the frame waits for neither. Samples are read on the main thread once the device is open;
// the few milliseconds of opening are not heard.
class SdlCaptureDevice {
  public:
    SdlCaptureDevice() = default;
    ~SdlCaptureDevice();
    SdlCaptureDevice(const SdlCaptureDevice&) = delete;
    SdlCaptureDevice& operator=(const SdlCaptureDevice&) = delete;

    // Starts opening `device` ("" = the default) for mono float capture at `frequency`, after
    // closing the one open before.
    void Open(const std::string& device, int frequency);
    void Close();
    // Moves what was captured since the last call into `out` (replacing its contents).
    void Take(std::vector<float>& out);
    // Why the last Open failed, once; nullopt while it has not (or not yet).
    std::optional<std::string> TakeFailure();

  private:
    // What the thread found when it opened a device.
    struct Opening {
        uint32_t id = 0;  // SDL_AudioDeviceID; 0 when it failed
        std::string error;
    };

    // Takes the device an Open found, unless a later Open or Close has come since.
    void Opened(const std::shared_ptr<Opening>& found);
    void CloseOnThread(uint32_t id);

    SerialWorker worker;
    std::shared_ptr<Opening> opening;  // the last Open's, until its answer has come
    uint32_t open = 0;                 // the device samples are read from
    std::optional<std::string> failure;
};

}  // namespace host
