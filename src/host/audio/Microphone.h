#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/audio/AudioClip.h"

namespace host {

class AudioBackend;

// Capture into a clip, like a device's ring buffer: samples land at the write position, which
// wraps to 0 in a looping clip; a clip that does not loop ends the capture once it is full.
// One capture at a time; "" names the default device. Samples arrive in Audio::Advance.
class Microphone {
  public:
    static std::vector<std::string> Devices();
    // A mono clip of lengthSec × frequency samples being filled, or nullptr when no microphone
    // could be opened (the reason is logged and kept in LastError()).
    static std::shared_ptr<AudioClip> Start(const std::string& device, bool loop, int lengthSec, int frequency);
    static int GetPosition(const std::string& device);
    static bool IsRecording(const std::string& device);
    static void End(const std::string& device);
    static bool RecordingAllowed();
    static const std::string& LastError();
    // What the microphone hears next, in any backend: the running capture from now on, else the
    // next one to start (which then needs no device), hears this sound and silence after it.
    // Scripted runs give the child's answer this way.
    static void SayNext(const std::vector<float>& samples, int channels, int frequency);

    // Frame step: moves what the backend captured in `seconds` into the clip.
    static void Pump(AudioBackend& backend, double seconds);
    // Drops any capture without touching the backend (used when the backend is replaced).
    static void Reset();

  private:
    static bool Matches(const std::string& device);
    static void StartSaying();
    static std::vector<float> Said(double seconds);
    static void Write(const std::vector<float>& samples);
};

}  // namespace host
