#pragma once

#include <vector>

#include "scorer/AcousticModel.h"
#include "scorer/SenoneScores.h"

namespace zibbo::services {

// Viterbi alignment of a clip to one pronunciation, triphone by triphone, with optional silence before and
// after it.
class ForcedAligner {
  public:
    struct Phone {
        int firstFrame = 0;
        int lastFrame = 0;
        double acoustic = 0;  // natural-log likelihood of its frames
    };
    struct Alignment {
        bool found = false;         // false when the clip has fewer frames than the pronunciation has states
        double score = 0;           // the whole path: acoustic and transition log-likelihoods over every frame
        std::vector<Phone> phones;  // one per phone of the pronunciation, silence left out
    };

    // Silence may not take the frames from firstSpeech to lastSpeech: the pronunciation must account for
    // the loud part of the clip, or one that fits badly shrinks to a few frames and silence takes the rest.
    ForcedAligner(const AcousticModel& model, SenoneScores& scores, int firstSpeech, int lastSpeech)
        : model(model), scores(scores), firstSpeech(firstSpeech), lastSpeech(lastSpeech) {}

    // basePhones: the model's base phone ids; each is aligned as its triphone within the word.
    Alignment Align(const std::vector<int>& basePhones);

  private:
    struct Unit {
        bool silence = false;
        const AcousticModel::Transitions* transitions = nullptr;
        const float* emissions[ModelDefinition::kStatesPerPhone] = {};
    };

    std::vector<Unit> Units(const std::vector<int>& basePhones);
    Unit MakeUnit(int phone, bool silence);
    // The state of each frame on the best path; empty when there is none.
    std::vector<int> BestPath(const std::vector<Unit>& units, double& score) const;
    // The best score of each state at frame t from the scores at frame t - 1, and where each came from.
    void Step(const std::vector<Unit>& units, int t, const std::vector<float>& previous, std::vector<float>& current,
              int* from) const;
    bool Silenced(const Unit& unit, int frame) const {
        return unit.silence && frame >= firstSpeech && frame <= lastSpeech;
    }

    const AcousticModel& model;
    SenoneScores& scores;
    const int firstSpeech;
    const int lastSpeech;
};

}  // namespace zibbo::services
