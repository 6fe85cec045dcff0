/*
 * Folds journal records into one child's history and encodes that history back into lines. Apply
 * hands each kind of record to its handler, and order matters: a late score finds its turn through
 * byKey, so the turn has to be applied first. byKey holds positions in turns, which Add keeps in
 * step.
 */
#include "accounts/history/ChildHistory.h"

#include <algorithm>

namespace {

template <typename... T>
struct Overloaded : T... {
    using T::operator()...;
};
// Spelled out for clang 14 (the fuzz build), which does not deduce an aggregate's arguments itself.
template <typename... T>
Overloaded(T...) -> Overloaded<T...>;

}  // namespace

void ChildHistory::Apply(const TurnRecord::Value& record) {
    std::visit(Overloaded{
                   [this](const ScoredTurn& turn) { Add(turn); },
                   [this](const LateScore& late) { Score(late); },
                   [this](const SetCompletion& done) { sets.push_back(done); },
                   [this](const ServiceMark& mark) { serviceMerged = std::max(serviceMerged, mark.time); },
               },
               record);
}

void ChildHistory::Add(const ScoredTurn& turn) {
    if (!turn.key.empty() && byKey.contains(turn.key)) return;
    // Turns come in time order but for those merged from the service, which may be older.
    const auto later = std::upper_bound(turns.begin(), turns.end(), turn.time,
                                        [](auto time, const ScoredTurn& other) { return time < other.time; });
    const bool atEnd = later == turns.end();
    turns.insert(later, turn);
    // An insertion in the middle makes the positions in byKey stale: with times 100, 200 and 300,
    // a new 200 lands at position 2 and the old 300 moves to 3.
    if (!atEnd) {
        Index();
    } else if (!turn.key.empty()) {
        byKey[turn.key] = turns.size() - 1;
    }
}

void ChildHistory::Score(const LateScore& late) {
    const auto found = byKey.find(late.key);
    // A score whose turn is unknown, for instance because its line was damaged, is dropped.
    if (found == byKey.end()) return;
    ScoredTurn& turn = turns[found->second];
    if (!turn.score) turn.score = late.score;
}

void ChildHistory::Index() {
    byKey.clear();
    for (size_t i = 0; i < turns.size(); ++i) {
        if (!turns[i].key.empty()) byKey[turns[i].key] = i;
    }
}

// The pointer lasts until the next turn is added, which may move the vector's elements.
const ScoredTurn* ChildHistory::FindTurn(const std::string& key) const {
    const auto found = byKey.find(key);
    return found == byKey.end() ? nullptr : &turns[found->second];
}

const ScoredTurn* ChildHistory::FindAwaited(int32_t upload) const {
    const auto found = std::find_if(turns.rbegin(), turns.rend(), [upload](const ScoredTurn& turn) {
        return !turn.score && upload != 0 && turn.upload == upload;
    });
    return found == turns.rend() ? nullptr : &*found;
}

std::string ChildHistory::Folded(size_t budget) const {
    std::string kept;
    for (const auto& done : sets) kept += TurnRecord::Encode(done);
    if (serviceMerged.time_since_epoch().count() > 0) kept += TurnRecord::Encode(ServiceMark{serviceMerged});
    std::vector<std::string> newest;
    size_t used = kept.size();
    for (auto turn = turns.rbegin(); turn != turns.rend(); ++turn) {
        std::string line = TurnRecord::Encode(*turn);
        // Stops at the first turn that does not fit, so the kept turns have no gap: with a budget
        // of 100, 20 bytes used and lines of 50, the newest makes 70 and the next, at 120, ends
        // the loop.
        if (used + line.size() > budget) break;
        used += line.size();
        newest.push_back(std::move(line));
    }
    // Back to oldest first, so a later reading appends the turns without rebuilding the index.
    for (auto line = newest.rbegin(); line != newest.rend(); ++line) kept += *line;
    return kept;
}
