#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scorer/AcousticModel.h"
#include "scorer/Competitors.h"
#include "scorer/Pronunciation.h"
#include "scorer/SenoneScores.h"

namespace zibbo::services {

// How well a clip fits the expected text. `margin` is in nats per frame of the expected word: positive when
// the expected pronunciation explains the audio better than every competitor, negative when some competitor
// does better. Phone goodness is each aligned phone against the free phone loop over the same frames.
struct MatchMeasure {
    bool ok = false;  // false: the expected text could not be aligned (message says why)
    std::string message;
    double margin = 0;
    std::vector<std::pair<std::string, double>> phoneGops;  // the aligned pronunciation, phone by phone
};

// Aligns one clip (features and senone scores computed once) to the expected pronunciations and to their
// competitors. Thread-safe: it only reads the shared model.
class PronunciationMatcher {
  public:
    explicit PronunciationMatcher(const AcousticModel& model) : model(model) {}

    // True when the samples from the first to the second hold a sound above the room's floor.
    using LoudTest = std::function<bool(size_t, size_t)>;

    // pcm: 16 kHz. Silence may not take what `loudWithin` finds loud (the room's noise or a cough may, at a
    // cost). The word may take only the frames `nearVoice` holds (every frame when it is empty; one a frame
    // of 10 ms). `warps` (see CepstralFeatures): at least one, the likeliest first; every pronunciation is aligned at it,
    // the expected ones and the strongest rivals at the others too, each keeping its best fit.
    MatchMeasure Measure(const std::vector<int16_t>& pcm, const LoudTest& loudWithin,
                         const std::vector<bool>& nearVoice, const std::vector<double>& warps,
                         const std::vector<Pronunciation>& expected, const Competitors::Rivals& rivals) const;

  private:
    struct Hearing;
    // The clip through each warp; empty when it is too short for a frame.
    std::vector<std::unique_ptr<Hearing>> Hear(const std::vector<int16_t>& pcm, const LoudTest& loudWithin,
                                               const std::vector<bool>& nearVoice,
                                               const std::vector<double>& warps) const;

    // The model's base phones of a pronunciation; empty when the model lacks one of them.
    std::vector<int> BasePhones(const Pronunciation& pronunciation) const;
    // Each frame's best log-likelihood as anything but the word: silence where no frame is `loud`, and anywhere
    // the model's noise or any phone at all, each at a cost per frame.
    std::vector<float> Filler(SenoneScores& scores, const std::vector<bool>& loud) const;

    const AcousticModel& model;
};

}  // namespace zibbo::services
