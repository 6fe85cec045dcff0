#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace zibbo::services {

struct PhoneScore {
    std::string phone;  // e.g. "AE"
    int score = 0;      // 0-100
};

// Why a clip scored under the pass line, where the scorer can tell.
enum class FailureReason {
    None,         // it passed, or the scorer cannot tell
    NoSpeech,     // nothing but silence or a steady noise floor
    Noise,        // sound, but no voice: a cough, a knock, a breath, a hum
    OtherSpeech,  // a voice, saying something else
};

struct PronunciationScore {
    bool ok = false;  // false: the scorer could not run (message says why)
    std::string message;
    int score = 0;  // 0-100 for the whole expected text; 0 for silence
    std::vector<PhoneScore> phones;
    // The measure behind `score`, for calibration: nats per frame over the best competitor; -infinity when no
    // voice was heard.
    double margin = -std::numeric_limits<double>::infinity();
    FailureReason failure = FailureReason::None;
    double scorerSeconds = 0;  // time spent scoring, for benchmarks
};

// Scores how well mono 16-bit PCM speech matches an expected word or phonic text: by how far the expected
// pronunciation beats what a child might have said instead (its one-phone confusions and the other listed
// words), with a free phone loop for each phone's goodness. Thread-safe: every call reads one shared model.
class PronunciationScorer {
  public:
    // `vocabulary`: the words the lessons use, as competitors for each other. Without it a word is only
    // weighed against its near misses, which cannot tell a different word from the expected one.
    explicit PronunciationScorer(const std::vector<std::string>& vocabulary);
    // The first column of a tab-separated word list ('#' starts a comment line); empty when unreadable.
    static std::vector<std::string> ListedWords(const std::string& path);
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
