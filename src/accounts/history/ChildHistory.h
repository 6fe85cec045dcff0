#pragma once

#include <chrono>
#include <string>
#include <unordered_map>
#include <vector>

#include "accounts/history/TurnRecord.h"

// A child's practice as its journal tells it, folded: each turn once and in time order, with the
// score it has (a late score fills its turn once; a turn or score told twice, as a merge with the
// service can, is not counted again), the sets completed, and the newest service result merged.
class ChildHistory {
  public:
    void Apply(const TurnRecord::Value& record);
    void CountUnreadable() { ++unreadable; }

    const std::vector<ScoredTurn>& Turns() const { return turns; }
    const std::vector<SetCompletion>& Sets() const { return sets; }
    const ScoredTurn* FindTurn(const std::string& key) const;
    // The newest turn still waiting for the score of upload `upload`.
    const ScoredTurn* FindAwaited(int32_t upload) const;
    std::chrono::sys_seconds ServiceMerged() const { return serviceMerged; }
    // Lines of the journal that could not be read (torn by a kill or damaged).
    size_t Unreadable() const { return unreadable; }

    // The journal lines that tell the same in the fewest bytes (each turn with its score), within
    // `budget` bytes: the sets and the service mark always, then as many of the newest turns as fit.
    std::string Folded(size_t budget) const;

  private:
    void Add(const ScoredTurn& turn);
    void Score(const LateScore& late);
    void Index();

    std::vector<ScoredTurn> turns;
    std::vector<SetCompletion> sets;
    std::unordered_map<std::string, size_t> byKey;
    std::chrono::sys_seconds serviceMerged{};
    size_t unreadable = 0;
};
