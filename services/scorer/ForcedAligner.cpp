/*
 * Finds the most likely run of model states through a clip for one pronunciation. Align builds a
 * chain of units with silence at both ends, BestPath fills in the scores frame by frame through
 * Step and walks the recorded sources back, and Align then reads phone boundaries and acoustic
 * sums off that path. States are numbered straight through the chain, as unit times kStates plus
 * state within the unit. Scores are logarithms, so they add up, and minus infinity marks a state
 * that cannot be reached.
 */
#include "scorer/ForcedAligner.h"

#include <cmath>
#include <limits>

namespace zibbo::services {
namespace {

constexpr int kStates = ModelDefinition::kStatesPerPhone;
constexpr float kImpossible = -std::numeric_limits<float>::infinity();

// A lone phone is both first and last, so it has to be tested before the other positions.
WordPosition PositionOf(size_t index, size_t count) {
    if (count == 1) return WordPosition::Single;
    if (index == 0) return WordPosition::Begin;
    return index + 1 == count ? WordPosition::End : WordPosition::Internal;
}

}  // namespace

ForcedAligner::Unit ForcedAligner::MakeUnit(int phone, bool silence) {
    Unit unit;
    unit.silence = silence;
    unit.transitions = &model.TransitionsOf(phone);
    for (int s = 0; s < kStates; ++s)
        unit.emissions[s] = scores.Of(model.Definition().Senones(phone)[static_cast<size_t>(s)]);
    return unit;
}

// Silence, the word's triphones (silence on the outer sides), silence.
std::vector<ForcedAligner::Unit> ForcedAligner::Units(const std::vector<int>& basePhones) {
    const ModelDefinition& definition = model.Definition();
    const int silence = definition.Silence();
    std::vector<Unit> units{MakeUnit(silence, true)};
    for (size_t i = 0; i < basePhones.size(); ++i) {
        const int left = i == 0 ? silence : basePhones[i - 1];
        const int right = i + 1 == basePhones.size() ? silence : basePhones[i + 1];
        units.push_back(
            MakeUnit(definition.Triphone(basePhones[i], left, right, PositionOf(i, basePhones.size())), false));
    }
    units.push_back(MakeUnit(silence, true));
    return units;
}

void ForcedAligner::Step(const std::vector<Unit>& units, int t, const std::vector<float>& previous,
                         std::vector<float>& current, int* from) const {
    for (int s = 0; s < static_cast<int>(current.size()); ++s) {
        const size_t u = static_cast<size_t>(s / kStates);
        const int state = s % kStates;
        float best = kImpossible;
        int bestFrom = -1;
        const auto consider = [&](int source, float arc) {
            const float candidate = previous[static_cast<size_t>(source)] + arc;
            if (candidate > best) best = candidate, bestFrom = source;
        };
        const AcousticModel::Transitions& arcs = *units[u].transitions;
        // Sources are the same state or earlier ones of the unit. With three states per unit, s =
        // 7 is state 1 of unit 2 and looks at 6 and 7.
        for (int earlier = 0; earlier <= state; ++earlier)
            consider(s - state + earlier, arcs[static_cast<size_t>(earlier)][static_cast<size_t>(state)]);
        // Into a unit from the end of the one before.
        if (state == 0 && u > 0) consider(s - 1, (*units[u - 1].transitions)[kStates - 1][kStates]);
        // When no source is reachable, best is still minus infinity and bestFrom is -1, so the
        // dead state stays dead in later frames.
        current[static_cast<size_t>(s)] = Silenced(units[u], t) ? kImpossible : best + units[u].emissions[state][t];
        from[s] = bestFrom;
    }
}

std::vector<int> ForcedAligner::BestPath(const std::vector<Unit>& units, double& score) const {
    const int frames = scores.Frames();
    const int states = static_cast<int>(units.size()) * kStates;
    std::vector<float> previous(static_cast<size_t>(states), kImpossible), current(previous.size());
    std::vector<int> from(static_cast<size_t>(frames * states), -1);
    // A path starts in the leading silence or in the word's first phone...
    for (size_t u = 0; u < 2; ++u)
        if (!Silenced(units[u], 0)) previous[u * kStates] = units[u].emissions[0][0];
    for (int t = 1; t < frames; ++t) {
        Step(units, t, previous, current, &from[static_cast<size_t>(t * states)]);
        std::swap(previous, current);
    }
    // ... and ends in the word's last phone or in the trailing silence.
    const int wordEnd = states - kStates - 1;
    // With one phone and three states per unit there are 9 states: the word ends in 5 and the
    // trailing silence in 8. A tie goes to the word.
    int end = previous[static_cast<size_t>(states - 1)] > previous[static_cast<size_t>(wordEnd)] ? states - 1 : wordEnd;
    if (!std::isfinite(previous[static_cast<size_t>(end)])) return {};
    score = previous[static_cast<size_t>(end)];
    std::vector<int> path(static_cast<size_t>(frames));
    // Row 0 of the sources is -1 throughout, and the loop stops before that value would be used as
    // an index.
    for (int t = frames - 1; t >= 0; --t) {
        path[static_cast<size_t>(t)] = end;
        end = from[static_cast<size_t>(t * states + end)];
    }
    return path;
}

ForcedAligner::Alignment ForcedAligner::Align(const std::vector<int>& basePhones) {
    Alignment alignment;
    // BestPath reads frame 0 without checking, so an empty clip must stop here.
    if (scores.Frames() == 0 || basePhones.empty()) return alignment;
    const std::vector<Unit> units = Units(basePhones);
    const std::vector<int> path = BestPath(units, alignment.score);
    if (path.empty()) return alignment;
    alignment.found = true;
    // Units are entered strictly in order, so a found path gives each phone at least one frame and
    // no -1 remains.
    alignment.phones.resize(basePhones.size(), {-1, -1, 0});
    for (int t = 0; t < static_cast<int>(path.size()); ++t) {
        const size_t u = static_cast<size_t>(path[static_cast<size_t>(t)] / kStates);
        if (units[u].silence) continue;
        // Unit 0 is the leading silence, which shifts phones by one.
        Phone& phone = alignment.phones[u - 1];
        if (phone.firstFrame < 0) phone.firstFrame = t;
        phone.lastFrame = t;
        phone.acoustic += units[u].emissions[path[static_cast<size_t>(t)] % kStates][t];
    }
    return alignment;
}

}  // namespace zibbo::services
