#include "scorer/ForcedAligner.h"

#include <cmath>
#include <limits>

namespace zibbo::services {
namespace {

constexpr int kStates = ModelDefinition::kStatesPerPhone;
constexpr float kImpossible = -std::numeric_limits<float>::infinity();
// Natural-log odds against a child saying "a" before the word, and against saying it twice: both happen,
// but the plain word is the likelier reading of a clip that fits all three.
constexpr float kPrefixOdds = -3.0f;
constexpr float kRepeatOdds = -3.0f;

WordPosition PositionOf(size_t index, size_t count) {
    if (count == 1) return WordPosition::Single;
    if (index == 0) return WordPosition::Begin;
    return index + 1 == count ? WordPosition::End : WordPosition::Internal;
}

}  // namespace

void ForcedAligner::AddPhone(std::vector<State>& states, int phone, std::vector<Arc> entries, int wordPhone,
                             bool first) {
    const AcousticModel::Transitions& arcs = model.TransitionsOf(phone);
    const int base = static_cast<int>(states.size());
    for (int s = 0; s < kStates; ++s) {
        State state;
        state.emission = scores.Of(model.Definition().Senones(phone)[static_cast<size_t>(s)]);
        state.phone = wordPhone;
        state.firstSaying = first;
        for (int earlier = 0; earlier <= s; ++earlier)
            state.arcs.push_back({base + earlier, arcs[static_cast<size_t>(earlier)][static_cast<size_t>(s)]});
        if (s == 0) state.arcs.insert(state.arcs.end(), entries.begin(), entries.end());
        state.leave = arcs[kStates - 1][kStates];
        states.push_back(std::move(state));
    }
}

int ForcedAligner::AddWord(std::vector<State>& states, const std::vector<int>& basePhones,
                           const std::vector<Arc>& entries, bool first) {
    const ModelDefinition& definition = model.Definition();
    const int silence = definition.Silence();
    std::vector<Arc> into = entries;
    for (size_t i = 0; i < basePhones.size(); ++i) {
        const int left = i == 0 ? silence : basePhones[i - 1];
        const int right = i + 1 == basePhones.size() ? silence : basePhones[i + 1];
        const int phone = definition.Triphone(basePhones[i], left, right, PositionOf(i, basePhones.size()));
        AddPhone(states, phone, into, static_cast<int>(i), first);
        into = {{static_cast<int>(states.size()) - 1, states.back().leave}};
    }
    return static_cast<int>(states.size()) - 1;
}

int ForcedAligner::AddFiller(std::vector<State>& states, const std::vector<Arc>& entries) {
    State state;
    state.emission = filler.data();
    state.arcs = entries;
    state.arcs.push_back({static_cast<int>(states.size()), 0.0f});
    states.push_back(std::move(state));
    return static_cast<int>(states.size()) - 1;
}

// Anything, perhaps "a", the word, perhaps anything and the word again, anything.
std::vector<ForcedAligner::State> ForcedAligner::Graph(const std::vector<int>& basePhones) {
    const ModelDefinition& definition = model.Definition();
    std::vector<State> states;
    const int lead = AddFiller(states, {});
    states[static_cast<size_t>(lead)].start = true;

    const int a =
        definition.Triphone(definition.BasePhone("AH"), definition.Silence(), basePhones.front(), WordPosition::Single);
    const int aFirst = static_cast<int>(states.size());
    AddPhone(states, a, {{lead, kPrefixOdds}}, -1, false);
    states[static_cast<size_t>(aFirst)].start = true;

    const int wordFirst = static_cast<int>(states.size());
    const int word = AddWord(states, basePhones, {{lead, 0.0f}, {aFirst + kStates - 1, states.back().leave}}, true);
    states[static_cast<size_t>(wordFirst)].start = true;
    const float wordExit = states[static_cast<size_t>(word)].leave;
    const int mid = AddFiller(states, {{word, wordExit + kRepeatOdds}});
    const int again = AddWord(states, basePhones, {{mid, 0.0f}}, false);
    const int trail = AddFiller(states, {{word, wordExit}, {again, wordExit}});
    states[static_cast<size_t>(word)].end = wordExit;
    states[static_cast<size_t>(again)].end = wordExit;
    states[static_cast<size_t>(trail)].end = 0.0f;
    return states;
}

std::vector<int> ForcedAligner::BestPath(const std::vector<State>& states, double& score) const {
    const int frames = scores.Frames();
    const size_t count = states.size();
    std::vector<float> previous(count, kImpossible), current(count);
    std::vector<int> from(static_cast<size_t>(frames) * count, -1);
    for (size_t s = 0; s < count; ++s)
        if (states[s].start) previous[s] = states[s].emission[0];
    for (int t = 1; t < frames; ++t) {
        int* back = &from[static_cast<size_t>(t) * count];
        for (size_t s = 0; s < count; ++s) {
            float best = kImpossible;
            for (const Arc& arc : states[s].arcs) {
                const float candidate = previous[static_cast<size_t>(arc.from)] + arc.logProbability;
                if (candidate > best) best = candidate, back[s] = arc.from;
            }
            current[s] = best + states[s].emission[t];
        }
        std::swap(previous, current);
    }
    int end = -1;
    float best = kImpossible;
    for (size_t s = 0; s < count; ++s)
        if (previous[s] + states[s].end > best) best = previous[s] + states[s].end, end = static_cast<int>(s);
    if (end < 0 || !std::isfinite(best)) return {};
    score = best;
    std::vector<int> path(static_cast<size_t>(frames));
    for (int t = frames - 1; t >= 0; --t) {
        path[static_cast<size_t>(t)] = end;
        end = from[static_cast<size_t>(t) * count + static_cast<size_t>(end)];
    }
    return path;
}

ForcedAligner::Alignment ForcedAligner::Align(const std::vector<int>& basePhones) {
    Alignment alignment;
    if (scores.Frames() == 0 || basePhones.empty()) return alignment;
    const std::vector<State> states = Graph(basePhones);
    const std::vector<int> path = BestPath(states, alignment.score);
    if (path.empty()) return alignment;
    alignment.found = true;
    alignment.phones.resize(basePhones.size(), {-1, -1, 0});
    for (int t = 0; t < static_cast<int>(path.size()); ++t) {
        const State& state = states[static_cast<size_t>(path[static_cast<size_t>(t)])];
        if (state.phone < 0) continue;
        alignment.wordFrames.push_back(t);
        if (!state.firstSaying) continue;
        Phone& phone = alignment.phones[static_cast<size_t>(state.phone)];
        if (phone.firstFrame < 0) phone.firstFrame = t;
        phone.lastFrame = t;
        phone.acoustic += state.emission[t];
    }
    return alignment;
}

}  // namespace zibbo::services
