#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "accounts/history/ChildHistory.h"
#include "content/SetId.h"
#include "lesson/phonics/PhonicsScene.h"

// How one phonic stands: never practised, practised and passed, or struggled with.
enum class PhonicState { NotPractised, Passed, Struggling };

struct PhonicProgress {
    std::string phonic;
    std::optional<int> latest;
    std::optional<int> best;
    int tries = 0;  // every turn, scored or still waiting for its score
    int recentMisses = 0;
    float recentMean = 0;
    std::optional<std::chrono::sys_seconds> lastPractised;
    PhonicState state = PhonicState::NotPractised;
};

// The scores of one day of play (the device's calendar), for the chart.
struct DayScore {
    std::chrono::local_days day;
    float mean = 0;
    int turns = 0;
};

// A child's progress from its history, as the grown-ups' page shows it: each phonic of the seven
// sets, the scores day by day, the sets completed and which phonics need practice most.
class ProgressSummary {
  public:
    struct SetPhonics {
        SetId id = SetId::None;
        std::vector<std::string> phonics;
    };

    // The lesson's marks: a pass, and the praise of a good score.
    static constexpr int PassScore = static_cast<int>(PhonicsScene::DefaultPassScore);
    static constexpr int PraiseScore = static_cast<int>(PhonicsScene::DefaultHiScore);
    // A phonic is struggled with when this many of its latest tries missed (or none ever passed).
    static constexpr int RecentTries = 5;
    static constexpr int StruggleMisses = 2;
    static constexpr size_t MostToPractise = 6;

    // `sets` in their order give the phonics their order.
    static ProgressSummary Of(const ChildHistory& history, const std::vector<SetPhonics>& sets);

    const std::vector<PhonicProgress>& Phonics() const { return phonics; }
    const PhonicProgress* Find(const std::string& phonic) const;
    const std::vector<DayScore>& Days() const { return days; }
    const std::vector<SetCompletion>& SetsCompleted() const { return completed; }
    // When `set` was first completed; nullptr when the history does not say.
    const SetCompletion* CompletionOf(SetId set) const;
    // The phonics struggled with, the hardest first (most recent misses, then lowest recent scores).
    const std::vector<std::string>& ToPractise() const { return toPractise; }
    // The set holding most of them (the hardest one's on a tie); None when there are none.
    SetId SetToPractise() const { return setToPractise; }

  private:
    static PhonicProgress Measure(const std::string& phonic, const std::vector<const ScoredTurn*>& turns);
    void FindDays(const ChildHistory& history);
    void RankStruggles();
    void ChooseSet(const std::vector<SetPhonics>& sets);

    std::vector<PhonicProgress> phonics;
    std::vector<DayScore> days;
    std::vector<SetCompletion> completed;
    std::vector<std::string> toPractise;
    SetId setToPractise = SetId::None;
};
