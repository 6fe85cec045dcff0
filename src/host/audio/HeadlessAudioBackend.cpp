/*
 * Advance first has the mixer render into the output, then reads the scripted sound into the
 * captured buffer at the capture's rate. Speak queues that sound, scriptPosition marks how much of
 * it has been heard, and TakeCaptured hands over what was captured. Samples are captured only
 * while a capture is open, but the script moves on either way.
 */
#include "host/audio/HeadlessAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "host/audio/Mixer.h"
#include "host/audio/Resample.h"
#include "host/audio/WavReader.h"

namespace host {

// Seconds become whole frames before the channel count is applied, so trimming never splits an
// interleaved frame.
HeadlessAudioBackend::HeadlessAudioBackend(int outputRate, int outputChannels, double outputKeepSeconds)
    : outputRate(std::max(outputRate, 1)),
      outputChannels(std::max(outputChannels, 1)),
      outputKeep(static_cast<size_t>(std::max(outputKeepSeconds, 0.0) * this->outputRate) * this->outputChannels) {}

int HeadlessAudioBackend::FramesFor(double seconds, int rate, double& carry) {
    // Carrying the fraction keeps a 1/60 s step at 16000 Hz from drifting against the clock.
    double exact = seconds * rate + carry;
    // The small margin counts a sum that rounding left just under a whole number. At 16000 Hz,
    // steps of 1/60 s give 266, 267 and 267 frames: 800 in 0.05 s.
    double whole = std::floor(exact + 1e-9);
    carry = exact - whole;
    return static_cast<int>(whole);
}

void HeadlessAudioBackend::Advance(double seconds, Mixer& mixer) {
    if (seconds <= 0) return;
    int frames = FramesFor(seconds, outputRate, outputCarry);
    mixBuffer.resize(static_cast<size_t>(frames) * outputChannels);
    mixer.Mix(mixBuffer.data(), frames, outputRate, outputChannels);
    output.insert(output.end(), mixBuffer.begin(), mixBuffer.end());
    // Trimmed only at twice the window, so the cost of moving the kept samples is spread thin.
    if (output.size() > 2 * outputKeep) output.erase(output.begin(), output.end() - static_cast<long>(outputKeep));

    if (captureRate == 0) {
        if (scriptRate > 0) scriptPosition += seconds * scriptRate;
        return;
    }
    int inFrames = FramesFor(seconds, captureRate, captureCarry);
    // Script samples per captured sample: 3 for a 48000 Hz script heard at 16000 Hz.
    const double step = scriptRate > 0 ? static_cast<double>(scriptRate) / captureRate : 0;
    for (int k = 0; k < inFrames; ++k) {
        captured.push_back(ScriptSampleAt(scriptPosition));
        scriptPosition += step;
    }
}

// Position 2.25 gives three quarters of sample 2 plus a quarter of sample 3. The last sample fades
// towards 0, and past it there is silence.
float HeadlessAudioBackend::ScriptSampleAt(double position) const {
    auto index = static_cast<size_t>(position);
    if (index >= script.size()) return 0.0f;
    float frac = static_cast<float>(position - static_cast<double>(index));
    float next = index + 1 < script.size() ? script[index + 1] : 0.0f;
    return script[index] + (next - script[index]) * frac;
}

bool HeadlessAudioBackend::OpenCapture(const std::string& device, int frequency, std::string& error) {
    bool known = device.empty() ? !devices.empty() : std::ranges::find(devices, device) != devices.end();
    if (!known || frequency < 1) {
        error = devices.empty() ? "no capture device" : "unknown capture device \"" + device + "\"";
        return false;
    }
    captureRate = frequency;
    captureCarry = 0;
    captured.clear();
    return true;
}

void HeadlessAudioBackend::TakeCaptured(std::vector<float>& out) {
    out.swap(captured);
    captured.clear();
    if (!captureDelivers) out.clear();
}

void HeadlessAudioBackend::Speak(const std::vector<float>& mono, int rate) {
    if (rate < 1 || mono.empty()) return;
    auto heardUpTo = std::min(static_cast<size_t>(scriptPosition), script.size());
    // The rate changes only when nothing is left to hear, because queued samples and
    // scriptPosition are counted in it; otherwise the new sound is converted to the old rate.
    if (heardUpTo == script.size()) {
        script.clear();
        scriptPosition = 0;
        scriptRate = rate;
    } else {
        // Keep the sound still to come and drop what has been heard, so the script stays small.
        script.erase(script.begin(), script.begin() + static_cast<long>(heardUpTo));
        // The fraction survives: at position 1000.5, 1000 samples go and 0.5 remains.
        scriptPosition -= static_cast<double>(heardUpTo);
    }
    std::vector<float> added = Resample(mono, 1, rate, scriptRate);
    script.insert(script.end(), added.begin(), added.end());
}

bool HeadlessAudioBackend::SpeakWav(const std::string& path, std::string* error) {
    AudioDecodeResult result = WavReader::Load(path);
    if (!result) {
        if (error) *error = result.error;
        return false;
    }
    Speak(MixToMono(result.clip->Data(), result.clip->Channels()), result.clip->Frequency());
    return true;
}

double HeadlessAudioBackend::PendingSpeechSeconds() const {
    if (scriptRate == 0) return 0;
    // The position runs on past the end during silence, hence the floor of 0.
    return std::max(0.0, static_cast<double>(script.size()) - scriptPosition) / scriptRate;
}

}  // namespace host
