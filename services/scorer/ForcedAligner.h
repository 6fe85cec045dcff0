#pragma once

#include <limits>
#include <vector>

#include "scorer/AcousticModel.h"
#include "scorer/SenoneScores.h"

namespace zibbo::services {

// Viterbi alignment of a clip to one pronunciation, triphone by triphone, as a child says it: after
// anything the room or the child makes (silence, a breath, a cough), perhaps after "a", once or twice, and
// then anything again.
class ForcedAligner {
  public:
    struct Phone {
        int firstFrame = 0;
        int lastFrame = 0;
        double acoustic = 0;  // natural-log likelihood of its frames
    };
    struct Alignment {
        bool found = false;           // false when the clip has fewer frames than the pronunciation has states
        double score = 0;             // the whole path: acoustic and transition log-likelihoods over every frame
        std::vector<Phone> phones;    // one per phone of the pronunciation, the first time it is said
        std::vector<int> wordFrames;  // every frame the word takes, either time
    };

    // `filler`: each frame's log-likelihood as something other than the word (see PronunciationMatcher).
    ForcedAligner(const AcousticModel& model, SenoneScores& scores, const std::vector<float>& filler)
        : model(model), scores(scores), filler(filler) {}

    // basePhones: the model's base phone ids; each is aligned as its triphone within the word.
    Alignment Align(const std::vector<int>& basePhones);

  private:
    struct Arc {
        int from = 0;
        float logProbability = 0;
    };
    struct State {
        const float* emission = nullptr;  // per frame
        std::vector<Arc> arcs;            // into this state, its own loop included
        bool start = false;               // a path may begin here
        float leave = 0;                  // the log-probability of leaving the phone from here (its last state)
        float end = -std::numeric_limits<float>::infinity();  // a path may end here, at this cost
        int phone = -1;                                       // the word's phone it belongs to, -1 outside the word
        bool firstSaying = false;
    };

    std::vector<State> Graph(const std::vector<int>& basePhones);
    // Appends the word's triphones entered from `entries`; returns the word's last state.
    int AddWord(std::vector<State>& states, const std::vector<int>& basePhones, const std::vector<Arc>& entries,
                bool first);
    int AddFiller(std::vector<State>& states, const std::vector<Arc>& entries);
    void AddPhone(std::vector<State>& states, int phone, std::vector<Arc> entries, int wordPhone, bool first);
    std::vector<int> BestPath(const std::vector<State>& states, double& score) const;

    const AcousticModel& model;
    SenoneScores& scores;
    const std::vector<float>& filler;
};

}  // namespace zibbo::services
