#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zibbo::testsupport {

// Sounds for tests: speech synthesised by the espeak-ng program (resampled by sox), and noise and
// silence, as mono 16-bit samples. Synthesis is deterministic, so fixtures are the same every run.
class SpeechFixture {
  public:
    // The text spoken in a US English voice at `sampleRate`, with `padSeconds` of silence on each side.
    // Empty when the tools fail.
    static std::vector<int16_t> Spoken(const std::string& text, int sampleRate = 16000, double padSeconds = 0.3);
    // The text as near a child's voice as the synthesiser comes: its highest pitch in a woman's voice, then
    // pitch and formants raised by `shift` (1.2: by a fifth of themselves) with the length kept, at 16 kHz.
    static std::vector<int16_t> ChildSpoken(const std::string& text, double shift);
    // A clip the app packages, by its resource name without extension ("Audio/Words/cat"): 16-bit mono at
    // 16 kHz, trimmed as the voice generator leaves it. Empty when the build has not made it.
    static std::vector<int16_t> Packaged(const std::string& name);
    static std::vector<int16_t> Silence(double seconds, int sampleRate = 16000);
    // A sine at `hz` and `amplitude` (0..1 of full scale).
    static std::vector<int16_t> Tone(double seconds, double hz, double amplitude, int sampleRate = 16000);
    // Uniform white noise at `amplitude` (0..1 of full scale).
    static std::vector<int16_t> Noise(double seconds, int sampleRate = 16000, double amplitude = 0.3,
                                      unsigned seed = 7);
    // A PCM WAV file (44-byte header) holding the samples.
    static std::string WavBytes(const std::vector<int16_t>& pcm, int sampleRate = 16000);
    static bool WriteWav(const std::string& path, const std::vector<int16_t>& pcm, int sampleRate = 16000);
    static std::vector<float> ToFloat(const std::vector<int16_t>& pcm);
};

}  // namespace zibbo::testsupport
