/*
 * Finds the likeliest run of freely chosen phones through a clip with a Viterbi search over the
 * states of the base phones. Each frame's scores are built from the previous frame's, with the
 * chosen predecessors kept in a table, and a walk back from the best final state collects the
 * result. Transition scores and the phone penalty steer the path but are left out of the returned
 * values.
 */
#include "scorer/PhoneLoop.h"

#include <limits>

namespace zibbo::services {
namespace {

constexpr int kStates = ModelDefinition::kStatesPerPhone;
constexpr float kImpossible = -std::numeric_limits<float>::infinity();
// Natural-log cost of starting another phone: keeps the loop from chopping steady sounds into many phones.
constexpr float kPhonePenalty = -2.0f;

}  // namespace

std::vector<float> PhoneLoop::Decode() {
    const ModelDefinition& definition = model.Definition();
    const int frames = scores.Frames();
    const int phones = definition.BasePhoneCount();
    const int states = phones * kStates;
    if (frames == 0) return {};
    // State s of phone p is numbered p * 3 + s, so state 1 of phone 2 is 7.
    std::vector<const float*> emissions(static_cast<size_t>(states));
    std::vector<const AcousticModel::Transitions*> arcs(static_cast<size_t>(phones));
    for (int p = 0; p < phones; ++p) {
        arcs[static_cast<size_t>(p)] = &model.TransitionsOf(p);
        for (int s = 0; s < kStates; ++s)
            emissions[static_cast<size_t>(p * kStates + s)] = scores.Of(definition.Senones(p)[static_cast<size_t>(s)]);
    }
    std::vector<float> previous(static_cast<size_t>(states), kImpossible), current(previous.size());
    std::vector<int> from(static_cast<size_t>(frames * states), -1);
    // A path can start only in a phone's first state; the others stay impossible at frame 0.
    for (int p = 0; p < phones; ++p)
        previous[static_cast<size_t>(p * kStates)] = emissions[static_cast<size_t>(p * kStates)][0];
    for (int t = 1; t < frames; ++t) {
        // The best way out of any phone is the same for every phone entered next, so finding it
        // once per frame avoids comparing all pairs of phones.
        float bestExit = kImpossible;
        int exitState = -1;
        for (int p = 0; p < phones; ++p) {
            const float exit = previous[static_cast<size_t>(p * kStates + kStates - 1)] +
                               (*arcs[static_cast<size_t>(p)])[kStates - 1][kStates];
            if (exit > bestExit) bestExit = exit, exitState = p * kStates + kStates - 1;
        }
        for (int s = 0; s < states; ++s) {
            const int state = s % kStates;
            const AcousticModel::Transitions& phoneArcs = *arcs[static_cast<size_t>(s / kStates)];
            float best = state == 0 ? bestExit + kPhonePenalty : kImpossible;
            int bestFrom = state == 0 ? exitState : -1;
            // Arcs only stay or move forward within a phone: for state 7 the candidates are 6 and
            // 7.
            for (int earlier = 0; earlier <= state; ++earlier) {
                const float candidate = previous[static_cast<size_t>(s - state + earlier)] +
                                        phoneArcs[static_cast<size_t>(earlier)][static_cast<size_t>(state)];
                if (candidate > best) best = candidate, bestFrom = s - state + earlier;
            }
            current[static_cast<size_t>(s)] = best + emissions[static_cast<size_t>(s)][t];
            from[static_cast<size_t>(t * states + s)] = bestFrom;
        }
        // After the swap `previous` holds the newest frame, so the search for the final state
        // below reads the last one, even in a clip of one frame.
        std::swap(previous, current);
    }
    // The path must end in the last state of a phone, so only those states compete.
    int state = kStates - 1;
    for (int p = 1; p < phones; ++p) {
        const int s = p * kStates + kStates - 1;
        if (previous[static_cast<size_t>(s)] > previous[static_cast<size_t>(state)]) state = s;
    }
    std::vector<float> perFrame(static_cast<size_t>(frames));
    for (int t = frames - 1; t >= 0; --t) {
        perFrame[static_cast<size_t>(t)] = emissions[static_cast<size_t>(state)][t];
        state = from[static_cast<size_t>(t * states + state)];
    }
    return perFrame;
}

}  // namespace zibbo::services
