#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zibbo::services {

struct PhoneScore {
    std::string phone;  // e.g. "AE"
    int score = 0;      // 0-100
};

struct PronunciationScore {
    bool ok = false;           // false: the scorer could not run (message says why)
    std::string message;
    int score = 0;             // 0-100 for the whole expected text; 0 for silence
    std::vector<PhoneScore> phones;
    double scorerSeconds = 0;  // time spent scoring, for benchmarks
};

// Scores how well mono 16-bit PCM speech matches an expected word or phonic text (goodness of
// pronunciation: forced alignment against a free phone loop). Thread-safe: one decoder per thread.
class PronunciationScorer {
  public:
    PronunciationScorer();
    ~PronunciationScorer();
    PronunciationScorer(const PronunciationScorer&) = delete;
    PronunciationScorer& operator=(const PronunciationScorer&) = delete;

    PronunciationScore Score(const std::vector<int16_t>& pcm, int sampleRate, const std::string& expectedText);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// A parsed WAV upload. Anything but a sane RIFF/WAVE PCM file gives ok=false and a message.
struct WavUpload {
    bool ok = false;
    std::string message;
    int sampleRate = 0;
    int channels = 0;
    std::vector<int16_t> pcm;  // mono (channels mixed down)
};
WavUpload ParseWavUpload(const std::string& bytes);

}  // namespace zibbo::services
