/*
 * Measures a child's history into what the progress page shows: how each phonic stands, the mean
 * score of each day, the sets completed and what to practise next. Of does it in one pass of steps
 * whose order matters: RankStruggles needs the measured phonics, and ChooseSet needs the ranking.
 * The result holds copies of names and figures, while the pointers to turns serve only during the
 * call.
 */
#include "lesson/progress/ProgressSummary.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "lesson/progress/ProgressText.h"

ProgressSummary ProgressSummary::Of(const ChildHistory& history, const std::vector<SetPhonics>& sets) {
    std::map<std::string, std::vector<const ScoredTurn*>> byPhonic;
    for (const auto& turn : history.Turns()) byPhonic[turn.phonic].push_back(&turn);
    ProgressSummary summary;
    for (const auto& set : sets) {
        // A phonic without turns gets an empty list here and so is still listed, with 0 tries.
        // Turns of a phonic in no set are not listed, but they still count in the days.
        for (const auto& phonic : set.phonics) summary.phonics.push_back(Measure(phonic, byPhonic[phonic]));
    }
    summary.FindDays(history);
    for (const auto& done : history.Sets()) {
        // Only the first completion the history gives for a set is kept; repeats are dropped.
        if (!summary.CompletionOf(done.set)) summary.completed.push_back(done);
    }
    std::stable_sort(summary.completed.begin(), summary.completed.end(),
                     [](const SetCompletion& a, const SetCompletion& b) { return a.time < b.time; });
    summary.RankStruggles();
    summary.ChooseSet(sets);
    return summary;
}

PhonicProgress ProgressSummary::Measure(const std::string& phonic, const std::vector<const ScoredTurn*>& turns) {
    PhonicProgress progress;
    progress.phonic = phonic;
    progress.tries = static_cast<int>(turns.size());
    std::vector<int> scores;
    for (const ScoredTurn* turn : turns) {
        // The last turn wins, so the turns have to come oldest first, as do the scores for the
        // latest one.
        progress.lastPractised = turn->time;
        if (turn->score) scores.push_back(*turn->score);
    }
    // With every score still to come, the tries and the day are kept, but the state is left at its
    // default.
    if (scores.empty()) return progress;
    progress.latest = scores.back();
    progress.best = *std::max_element(scores.begin(), scores.end());
    // The window is cut to the scores there are: if RecentTries were 5, three scores would give a
    // window of 3, and the mean divides by that 3.
    const auto recent = scores.end() - std::min<std::ptrdiff_t>(RecentTries, static_cast<std::ptrdiff_t>(scores.size()));
    progress.recentMisses = static_cast<int>(std::count_if(recent, scores.end(), [](int s) { return s < PassScore; }));
    progress.recentMean = static_cast<float>(std::accumulate(recent, scores.end(), 0)) /
                          static_cast<float>(scores.end() - recent);
    // Enough recent misses are a struggle even after a good best score, and so is never having
    // reached the pass score.
    const bool struggling = progress.recentMisses >= StruggleMisses || *progress.best < PassScore;
    progress.state = struggling ? PhonicState::Struggling : PhonicState::Passed;
    return progress;
}

void ProgressSummary::FindDays(const ChildHistory& history) {
    for (const auto& turn : history.Turns()) {
        if (!turn.score) continue;
        const auto day = ProgressText::LocalDay(turn.time);
        // Only the last day is compared, so turns out of time order would give one day two
        // entries.
        if (days.empty() || days.back().day != day) days.push_back({day});
        DayScore& today = days.back();
        // A running mean: a day at 60 after 1 turn that takes an 80 becomes (60 * 1 + 80) / 2 =
        // 70.
        today.mean = (today.mean * static_cast<float>(today.turns) + static_cast<float>(*turn.score)) /
                     static_cast<float>(today.turns + 1);
        ++today.turns;
    }
}

const SetCompletion* ProgressSummary::CompletionOf(SetId set) const {
    const auto found =
        std::find_if(completed.begin(), completed.end(), [set](const SetCompletion& done) { return done.set == set; });
    return found == completed.end() ? nullptr : &*found;
}

const PhonicProgress* ProgressSummary::Find(const std::string& phonic) const {
    const auto found = std::find_if(phonics.begin(), phonics.end(),
                                    [&](const PhonicProgress& progress) { return progress.phonic == phonic; });
    return found == phonics.end() ? nullptr : &*found;
}

void ProgressSummary::RankStruggles() {
    std::vector<const PhonicProgress*> struggling;
    for (const auto& progress : phonics) {
        if (progress.state == PhonicState::Struggling) struggling.push_back(&progress);
    }
    // More recent misses rank first, then the lower recent mean, then the later practice; full
    // ties keep the order of the sets.
    std::stable_sort(struggling.begin(), struggling.end(), [](const PhonicProgress* a, const PhonicProgress* b) {
        if (a->recentMisses != b->recentMisses) return a->recentMisses > b->recentMisses;
        if (a->recentMean != b->recentMean) return a->recentMean < b->recentMean;
        return a->lastPractised > b->lastPractised;
    });
    for (size_t i = 0; i < struggling.size() && i < MostToPractise; ++i) toPractise.push_back(struggling[i]->phonic);
}

// Sets are weighed in the order of the phonics to practise, so the hardest one's set wins a tie.
void ProgressSummary::ChooseSet(const std::vector<SetPhonics>& sets) {
    size_t mostHeld = 0;
    for (const auto& phonic : toPractise) {
        for (const auto& set : sets) {
            if (std::find(set.phonics.begin(), set.phonics.end(), phonic) == set.phonics.end()) continue;
            const auto held = static_cast<size_t>(std::count_if(toPractise.begin(), toPractise.end(), [&](const auto& p) {
                return std::find(set.phonics.begin(), set.phonics.end(), p) != set.phonics.end();
            }));
            // If the hardest phonic is alone in its set and the next two share another, the counts
            // are 1 and then 2, and the second set is chosen.
            if (held > mostHeld) {
                mostHeld = held;
                setToPractise = set.id;
            }
        }
    }
}
