/*
 * Finds the likeliest way a clip runs through an expected phone sequence, or through any phones at
 * all, and reports which frames the speech took. Align and AlignAnything each hand Graph their own
 * word part, which it wraps in filler, an optional leading phone and a possible repeat; AlignGraph
 * then has BestPath search the states and reads the timings off the path. The states sit in one
 * vector and their arcs name, by index, the states a path may come from, so a graph is built by
 * appending only. Scores are natural logs, so they are added.
 */
#include "scorer/ForcedAligner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zibbo::services {
namespace {

constexpr int kStates = ModelDefinition::kStatesPerPhone;
// Adding a finite number leaves this unchanged, and it never compares greater than itself, so an
// unreachable state cannot win a comparison in BestPath.
constexpr float kImpossible = -std::numeric_limits<float>::infinity();
// Natural-log odds against a child saying "a" before the word, and against saying it twice: both happen,
// but the plain word is the likelier reading of a clip that fits all three.
constexpr float kPrefixOdds = -3.0f;
constexpr float kRepeatOdds = -3.0f;
// Natural-log odds against one more phone in a sequence of any phones: keeps it from chopping a steady sound.
constexpr float kNextPhoneOdds = -2.0f;

WordPosition PositionOf(size_t index, size_t count) {
    if (count == 1) return WordPosition::Single;
    if (index == 0) return WordPosition::Begin;
    return index + 1 == count ? WordPosition::End : WordPosition::Internal;
}

}  // namespace

// Appends the phone's states in order. `entries` lead only into the first state and must already
// include the cost of leaving their source; `leave` is stored here for callers to put on outgoing
// arcs.
void ForcedAligner::AddPhone(std::vector<State>& states, int phone, std::vector<Arc> entries, int wordPhone,
                             bool first) {
    const AcousticModel::Transitions& arcs = model.TransitionsOf(phone);
    const int base = static_cast<int>(states.size());
    for (int s = 0; s < kStates; ++s) {
        State state;
        state.emission = scores.Of(model.Definition().Senones(phone)[static_cast<size_t>(s)]);
        state.phone = wordPhone;
        state.firstSaying = first;
        // A state is reached from itself or an earlier state of the phone, never from a later one:
        // the state at base + 1 gets arcs from base and base + 1.
        for (int earlier = 0; earlier <= s; ++earlier)
            state.arcs.push_back({base + earlier, arcs[static_cast<size_t>(earlier)][static_cast<size_t>(s)]});
        if (s == 0) state.arcs.insert(state.arcs.end(), entries.begin(), entries.end());
        state.leave = arcs[kStates - 1][kStates];
        states.push_back(std::move(state));
    }
}

// Chains the phones, each entered only from the last state of the one before, and returns the last
// one's exit arc. Each phone is looked up by its neighbours, with silence beyond both ends: in 5,
// 9, 7 the middle phone has neighbours 5 and 7, the first has silence and 9.
std::vector<ForcedAligner::Arc> ForcedAligner::AddWord(std::vector<State>& states, const std::vector<int>& basePhones,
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
    return into;
}

std::vector<ForcedAligner::Arc> ForcedAligner::AddAnything(std::vector<State>& states, const std::vector<Arc>& entries,
                                                           float costPerFrame) {
    const ModelDefinition& definition = model.Definition();
    std::vector<int> speech;
    for (int p = 0; p < definition.BasePhoneCount(); ++p)
        if (definition.IsSpeech(p)) speech.push_back(p);
    // The exits are worked out before their states exist, because every phone needs arcs from all
    // of them, later ones included. This relies on the loop below adding phones in the order of
    // `speech`: with base 10 and three states per phone, the phone at index 2 ends at 10 + 6 + 2 =
    // 18.
    const int base = static_cast<int>(states.size());
    std::vector<Arc> exits;
    for (size_t i = 0; i < speech.size(); ++i)
        exits.push_back(
            {base + static_cast<int>(i) * kStates + kStates - 1, model.TransitionsOf(speech[i])[kStates - 1][kStates]});
    std::vector<Arc> into = entries;
    for (const Arc& exit : exits) into.push_back({exit.from, exit.logProbability + kNextPhoneOdds});
    for (int phone : speech) {
        // Phone 0 makes AlignGraph count these as word frames; `first` must stay false, because
        // the alignment then has no phone entries to index.
        AddPhone(states, phone, into, 0, false);
        for (size_t s = states.size() - kStates; s < states.size(); ++s) states[s].cost = -costPerFrame;
    }
    return exits;
}

int ForcedAligner::AddFiller(std::vector<State>& states, const std::vector<Arc>& entries) {
    State state;
    state.emission = filler.data();
    // Lets filler occupy the frames where speechMay rules speech out.
    state.speech = false;
    state.arcs = entries;
    // The state's own index, taken before it is pushed: staying in filler costs nothing in
    // transitions.
    state.arcs.push_back({static_cast<int>(states.size()), 0.0f});
    states.push_back(std::move(state));
    return static_cast<int>(states.size()) - 1;
}

// Anything, perhaps "a", the word, perhaps anything and the word again, anything.
std::vector<ForcedAligner::State> ForcedAligner::Graph(const WordAdder& addWord, int firstPhone) {
    const ModelDefinition& definition = model.Definition();
    std::vector<State> states;
    const int lead = AddFiller(states, {});
    states[static_cast<size_t>(lead)].start = true;

    const int a =
        definition.Triphone(definition.BasePhone("AH"), definition.Silence(), firstPhone, WordPosition::Single);
    const int aFirst = static_cast<int>(states.size());
    // Phone -1 keeps these frames out of both the word frames and the phone timings.
    AddPhone(states, a, {{lead, kPrefixOdds}}, -1, false);
    states[static_cast<size_t>(aFirst)].start = true;

    const int wordFirst = static_cast<int>(states.size());
    const std::vector<Arc> word = addWord(states, {{lead, 0.0f}, {aFirst + kStates - 1, states.back().leave}}, true);
    // A clip may open directly in the word, so each state the lead filler feeds is a start too.
    for (size_t s = static_cast<size_t>(wordFirst); s < states.size(); ++s)
        states[s].start = states[s].start || std::any_of(states[s].arcs.begin(), states[s].arcs.end(),
                                                         [&](const Arc& arc) { return arc.from == lead; });
    std::vector<Arc> repeat = word;
    for (Arc& arc : repeat) arc.logProbability += kRepeatOdds;
    // The second saying is entered only from this filler, so at least one filler frame separates
    // the two.
    const int mid = AddFiller(states, repeat);
    std::vector<Arc> again = addWord(states, {{mid, 0.0f}}, false);
    std::vector<Arc> out = word;
    out.insert(out.end(), again.begin(), again.end());
    const int trail = AddFiller(states, out);
    // A path may also stop on the last state of either saying, with no trailing filler; it then
    // pays that state's leaving probability.
    for (const Arc& exit : out) states[static_cast<size_t>(exit.from)].end = exit.logProbability;
    states[static_cast<size_t>(trail)].end = 0.0f;
    return states;
}

// Viterbi search, keeping scores for two frames and back-pointers for all of them. Needs at least
// one frame, which Align and AlignAnything check. When no end can be reached it returns an empty
// path and leaves `score` untouched.
std::vector<int> ForcedAligner::BestPath(const std::vector<State>& states, double& score) const {
    const int frames = scores.Frames();
    const size_t count = states.size();
    std::vector<float> previous(count, kImpossible), current(count);
    std::vector<int> from(static_cast<size_t>(frames) * count, -1);
    const auto may = [&](const State& state, int t) { return !state.speech || speechMay[static_cast<size_t>(t)]; };
    for (size_t s = 0; s < count; ++s)
        if (states[s].start && may(states[s], 0)) previous[s] = states[s].emission[0] + states[s].cost;
    for (int t = 1; t < frames; ++t) {
        int* back = &from[static_cast<size_t>(t) * count];
        for (size_t s = 0; s < count; ++s) {
            float best = kImpossible;
            for (const Arc& arc : states[s].arcs) {
                const float candidate = previous[static_cast<size_t>(arc.from)] + arc.logProbability;
                if (candidate > best) best = candidate, back[s] = arc.from;
            }
            // `back[s]` may be set for a state that is ruled out here, but its impossible score
            // keeps the chosen path from passing through it.
            current[s] = may(states[s], t) ? best + states[s].emission[t] + states[s].cost : kImpossible;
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
    if (scores.Frames() == 0 || basePhones.empty()) return {};
    const auto addWord = [&](std::vector<State>& states, const std::vector<Arc>& entries, bool first) {
        return AddWord(states, basePhones, entries, first);
    };
    return AlignGraph(Graph(addWord, basePhones.front()), basePhones.size());
}

ForcedAligner::Alignment ForcedAligner::AlignAnything(float costPerFrame) {
    if (scores.Frames() == 0) return {};
    const auto addAnything = [&](std::vector<State>& states, const std::vector<Arc>& entries, bool) {
        return AddAnything(states, entries, costPerFrame);
    };
    // No first phone is known, so the leading "a" takes silence as its right context.
    return AlignGraph(Graph(addAnything, model.Definition().Silence()), 0);
}

ForcedAligner::Alignment ForcedAligner::AlignGraph(const std::vector<State>& states, size_t phones) {
    Alignment alignment;
    const std::vector<int> path = BestPath(states, alignment.score);
    if (path.empty()) return alignment;
    alignment.found = true;
    alignment.phones.resize(phones, {-1, -1, 0});
    for (int t = 0; t < static_cast<int>(path.size()); ++t) {
        const State& state = states[static_cast<size_t>(path[static_cast<size_t>(t)])];
        if (state.phone < 0) continue;
        alignment.wordFrames.push_back(t);
        // Only the first saying sets phone timings. Otherwise a phone held over frames 12 to 14
        // and said again at 40 would seem to last from 12 to 40.
        if (!state.firstSaying) continue;
        Phone& phone = alignment.phones[static_cast<size_t>(state.phone)];
        if (phone.firstFrame < 0) phone.firstFrame = t;
        phone.lastFrame = t;
        // Emissions alone: transition odds and the per-frame cost count only towards the
        // alignment's score.
        phone.acoustic += state.emission[t];
    }
    return alignment;
}

}  // namespace zibbo::services
