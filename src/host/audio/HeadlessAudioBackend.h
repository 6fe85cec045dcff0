#pragma once

#include <string>
#include <vector>

#include "host/audio/AudioBackend.h"

namespace host {

// The backend for tests: output is kept in a buffer, and the microphone hears a script of
// samples that plays on with the virtual clock, whether or not anything is capturing.
class HeadlessAudioBackend : public AudioBackend {
  public:
    static constexpr int DefaultOutputRate = 48000;
    // Longer than any sound a test listens back to; a long headless run must not grow without end.
    static constexpr double DefaultOutputKeepSeconds = 10;

    explicit HeadlessAudioBackend(int outputRate = DefaultOutputRate, int outputChannels = 1,
                                  double outputKeepSeconds = DefaultOutputKeepSeconds);

    void Advance(double seconds, Mixer& mixer) override;
    std::vector<std::string> CaptureDevices() override { return devices; }
    bool OpenCapture(const std::string& device, int frequency, std::string& error) override;
    void CloseCapture() override { captureRate = 0; }
    void TakeCaptured(std::vector<float>& out) override;
    bool CaptureAllowed() const override { return captureAllowed; }

    // Scripted microphone. Sound queued here follows what is still to be heard; after it, silence.
    void Speak(const std::vector<float>& mono, int rate);
    bool SpeakWav(const std::string& path, std::string* error = nullptr);
    double PendingSpeechSeconds() const;
    void SetCaptureDevices(std::vector<std::string> names) { devices = std::move(names); }
    void SetCaptureAllowed(bool allowed) { captureAllowed = allowed; }
    // A device that opens but never delivers a sample (a suspended or broken source).
    void SetCaptureDelivers(bool delivers) { captureDelivers = delivers; }
    bool IsCapturing() const { return captureRate > 0; }

    // Rendered output, interleaved: at least the newest outputKeepSeconds, at most twice that.
    const std::vector<float>& Output() const { return output; }
    void ClearOutput() { output.clear(); }
    int OutputRate() const { return outputRate; }
    int OutputChannels() const { return outputChannels; }

  private:
    static int FramesFor(double seconds, int rate, double& carry);
    float ScriptSampleAt(double position) const;

    int outputRate;
    int outputChannels;
    size_t outputKeep;  // samples
    double outputCarry = 0;
    std::vector<float> output;
    std::vector<float> mixBuffer;

    std::vector<std::string> devices{"Headless Microphone"};
    bool captureAllowed = true;
    bool captureDelivers = true;
    int captureRate = 0;  // 0 while no capture is open
    double captureCarry = 0;
    std::vector<float> captured;

    std::vector<float> script;  // at scriptRate
    int scriptRate = 0;
    double scriptPosition = 0;  // in script samples
};

}  // namespace host
