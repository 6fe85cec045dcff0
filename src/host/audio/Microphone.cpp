#include "host/audio/Microphone.h"

#include "host/audio/Audio.h"
#include "host/audio/AudioBackend.h"
#include "host/audio/Resample.h"
#include "host/core/Log.h"

namespace host {

namespace {

struct Capture {
    std::shared_ptr<AudioClip> clip;
    std::string device;
    bool loop = false;
    bool recording = false;
    int position = 0;
};

// A sound given to SayNext: waiting for a capture, then heard by it at the capture's rate.
struct Saying {
    std::vector<float> pending;  // mono
    // Above 0 while a sound waits; Start goes by this and not by `pending`, which may be empty.
    int pendingRate = 0;
    bool active = false;       // the running capture hears `heard` instead of the device
    std::vector<float> heard;  // at the capture's rate
    size_t position = 0;
    double carry = 0;
};

Capture capture;
Saying saying;
std::string lastError;
std::vector<float> incoming;

}  // namespace

std::vector<std::string> Microphone::Devices() {
    return Audio::Backend().CaptureDevices();
}

std::shared_ptr<AudioClip> Microphone::Start(const std::string& device, bool loop, int lengthSec, int frequency) {
    if (capture.recording) End(capture.device);
    if (lengthSec < 1 || frequency < 1) {
        lastError = "invalid capture length or rate";
        Log::Error("Microphone: " + lastError);
        return nullptr;
    }
    std::string error;
    // A queued sound stands in for the device, so a capture can start with no microphone at all.
    const bool said = saying.pendingRate > 0;
    if (!said && !Audio::Backend().OpenCapture(device, frequency, error)) {
        lastError = "no microphone (" + error + ")";
        Log::Warning("Microphone: " + lastError);
        return nullptr;
    }
    lastError.clear();
    capture = Capture{AudioClip::Create("Microphone", lengthSec * frequency, 1, frequency), device, loop, true, 0};
    // Only now, because the sound is converted to the rate of the clip just created.
    if (said) StartSaying();
    return capture.clip;
}

void Microphone::SayNext(const std::vector<float>& samples, int channels, int frequency) {
    if (frequency < 1 || channels < 1) return;
    // Replaces a sound still waiting.
    saying.pending = MixToMono(samples, channels);
    saying.pendingRate = frequency;
    if (capture.recording) StartSaying();
}

void Microphone::StartSaying() {
    const int rate = capture.clip->Frequency();
    saying.heard = Resample(saying.pending, 1, saying.pendingRate, rate);
    saying.pending.clear();
    saying.pendingRate = 0;
    saying.active = true;
    saying.position = 0;
    saying.carry = 0;
}

// Gives the samples due for `seconds` and carries the fraction over: at 22050 Hz, steps of 1/64 s
// give 344 and then 345. Past the end of the sound the rest is silence.
std::vector<float> Microphone::Said(double seconds) {
    const double exact = seconds * capture.clip->Frequency() + saying.carry;
    const auto count = static_cast<size_t>(exact);
    saying.carry = exact - static_cast<double>(count);
    std::vector<float> out(count, 0.0f);
    for (size_t i = 0; i < count && saying.position < saying.heard.size(); ++i)
        out[i] = saying.heard[saying.position++];
    return out;
}

bool Microphone::Matches(const std::string& device) {
    // One capture runs at a time, so a capture on the default device ("") answers to any name: a
    // caller that learns the device's name after starting still finds and ends its capture.
    return device.empty() || capture.device.empty() || device == capture.device;
}

int Microphone::GetPosition(const std::string& device) {
    return capture.recording && Matches(device) ? capture.position : 0;
}

bool Microphone::IsRecording(const std::string& device) {
    return capture.recording && Matches(device);
}

void Microphone::End(const std::string& device) {
    if (!capture.recording || !Matches(device)) return;
    saying.active = false;
    Audio::Backend().CloseCapture();
    // The clip keeps its samples, but GetPosition gives 0 from here on, so a caller that needs the
    // position must read it before ending.
    capture.recording = false;
    capture.position = 0;
}

bool Microphone::RecordingAllowed() {
    return Audio::Backend().CaptureAllowed();
}

const std::string& Microphone::LastError() {
    return lastError;
}

void Microphone::Pump(AudioBackend& backend, double seconds) {
    if (!capture.recording) return;
    if (auto failure = backend.TakeCaptureFailure(); failure && !saying.active) {
        // Opened in the background and refused: the capture ends, as a device's does.
        lastError = "no microphone (" + *failure + ")";
        Log::Warning("Microphone: " + lastError);
        End(capture.device);
        return;
    }
    backend.TakeCaptured(incoming);
    Write(saying.active ? Said(seconds) : incoming);
}

void Microphone::Write(const std::vector<float>& samples) {
    std::vector<float>& data = capture.clip->MutableData();
    const int length = static_cast<int>(data.size());
    for (float sample : samples) {
        data[static_cast<size_t>(capture.position)] = sample;
        if (++capture.position < length) continue;
        capture.position = 0;
        if (!capture.loop) {
            // A one-shot buffer is full: the capture ends, as a device's does.
            End(capture.device);
            // Samples beyond the end of the buffer are dropped.
            return;
        }
    }
}

// Forgets the state without closing the device, so a running capture must be ended first, as
// Audio::SetBackend does.
void Microphone::Reset() {
    capture = Capture{};
    saying = Saying{};
    lastError.clear();
    incoming.clear();
}

}  // namespace host
