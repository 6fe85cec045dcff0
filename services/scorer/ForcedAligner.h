#pragma once

#include <functional>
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
    // `speechMay`: per frame, whether the word (or "a") may take it.
    ForcedAligner(const AcousticModel& model, SenoneScores& scores, const std::vector<float>& filler,
                  const std::vector<bool>& speechMay)
        : model(model), scores(scores), filler(filler), speechMay(speechMay) {}

    // basePhones: the model's base phone ids; each is aligned as its triphone within the word.
    Alignment Align(const std::vector<int>& basePhones);
    // The same grammar with the word replaced by any sequence of phones, each frame of it at `costPerFrame`:
    // what the clip says when it is no word anyone expected. Its alignment has no phones, only wordFrames.
    Alignment AlignAnything(float costPerFrame);

  private:
    struct Arc {
        int from = 0;
        float logProbability = 0;
    };
    struct State {
        const float* emission = nullptr;  // per frame
        std::vector<Arc> arcs;            // into this state, its own loop included
        bool start = false;               // a path may begin here
        float cost = 0;                   // added to the emission every frame
        float leave = 0;                  // the log-probability of leaving the phone from here (its last state)
        float end = -std::numeric_limits<float>::infinity();  // a path may end here, at this cost
        int phone = -1;                                       // the word's phone it belongs to, -1 outside the word
        bool firstSaying = false;
        bool speech = true;  // the word's or "a"'s, so held to `speechMay`
    };

    // Appends what stands for the word, entered from `entries`, once (first) or again; returns its ways out.
    using WordAdder = std::function<std::vector<Arc>(std::vector<State>&, const std::vector<Arc>& entries, bool first)>;

    std::vector<State> Graph(const WordAdder& addWord, int firstPhone);
    // The word's triphones one after another.
    std::vector<Arc> AddWord(std::vector<State>& states, const std::vector<int>& basePhones,
                             const std::vector<Arc>& entries, bool first);
    // Every speech phone, context-independent, each entered from `entries` or from any phone's end.
    std::vector<Arc> AddAnything(std::vector<State>& states, const std::vector<Arc>& entries, float costPerFrame);
    int AddFiller(std::vector<State>& states, const std::vector<Arc>& entries);
    void AddPhone(std::vector<State>& states, int phone, std::vector<Arc> entries, int wordPhone, bool first);
    Alignment AlignGraph(const std::vector<State>& states, size_t phones);
    std::vector<int> BestPath(const std::vector<State>& states, double& score) const;

    const AcousticModel& model;
    SenoneScores& scores;
    const std::vector<float>& filler;
    const std::vector<bool>& speechMay;
};

}  // namespace zibbo::services
