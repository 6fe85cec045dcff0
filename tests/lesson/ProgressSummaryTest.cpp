// How the grown-ups' page judges a child's phonics from the turns of its history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lesson/progress/ProgressSummary.h"
#include "lesson/progress/ProgressText.h"

namespace {

using namespace std::chrono;

// "s" and "a" are in the first set and "h", "m" and "d" in the second, so each phonic the tests
// play has a set to be counted in.
const std::vector<ProgressSummary::SetPhonics> kSets = {{SetId::satipn, {"s", "a", "t", "i", "p", "n"}},
                                                        {SetId::ckehrmd, {"ck", "e", "h", "r", "m", "d"}}};

// Turns of one phonic with these scores, a minute apart (-1: a turn still waiting for its score).
void AddTurns(ChildHistory& history, const std::string& phonic, const std::vector<int>& scores,
              long long start = 1'800'000'000) {
    // Turn i is stamped start + 60 * i seconds, so the scores read from oldest to newest and the
    // last one is the latest: a third score lands at start + 120.
    for (size_t i = 0; i < scores.size(); ++i) {
        // Only a negative number stands for a waiting turn; 0 would be a real score, and a miss.
        const std::optional<int> score = scores[i] < 0 ? std::nullopt : std::optional<int>(scores[i]);
        history.Apply(ScoredTurn{sys_seconds{seconds{start + 60 * static_cast<long long>(i)}}, phonic, "word", score,
                                 true, phonic + std::to_string(i), false, 0});
    }
}

// A history of one phonic only, for cases where nothing else may sway the summary.
ChildHistory Turns(const std::string& phonic, const std::vector<int>& scores) {
    ChildHistory history;
    AddTurns(history, phonic, scores);
    return history;
}

TEST(ProgressSummaryTest, APhonicIsPassedStruggledWithOrNotPractisedByItsLatestTries) {
    struct Case {
        std::string what;
        std::vector<int> scores;
        PhonicState state;
        std::optional<int> latest, best;
        int tries, misses;
    };
    // A miss is a score below 50: 49 counts, 50 does not. Misses are counted over the latest five
    // scores, while tries counts the whole history. In the seven-score row, 60, 70, 80, 85 and 90
    // are the latest five, so 10 and 20 drop out: 7 tries, 0 misses. Two misses there mean
    // struggling even when the latest score is 90.
    const std::vector<Case> cases = {
        {"never tried", {}, PhonicState::NotPractised, {}, {}, 0, 0},
        {"only waiting for its score", {-1}, PhonicState::NotPractised, {}, {}, 1, 0},
        {"passed at once", {82}, PhonicState::Passed, 82, 82, 1, 0},
        {"one miss, then a pass", {30, 55}, PhonicState::Passed, 55, 55, 2, 1},
        {"missed twice", {30, 49}, PhonicState::Struggling, 49, 49, 2, 2},
        {"a single try that missed: never passed", {12}, PhonicState::Struggling, 12, 12, 1, 1},
        {"two misses among the latest five", {90, 40, 90, 45, 90}, PhonicState::Struggling, 90, 90, 5, 2},
        {"old misses are behind it", {10, 20, 60, 70, 80, 85, 90}, PhonicState::Passed, 90, 90, 7, 0},
        {"a waiting turn counts as a try, not a score", {70, -1}, PhonicState::Passed, 70, 70, 2, 0},
        {"the pass mark itself passes", {50, 50}, PhonicState::Passed, 50, 50, 2, 0},
    };
    for (const auto& c : cases) {
        const auto summary = ProgressSummary::Of(Turns("h", c.scores), kSets);
        const PhonicProgress* h = summary.Find("h");
        // A phonic of the sets is found even with an empty history, as the first case needs. The
        // assert stops the test before the pointer is read.
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->state, c.state) << c.what;
        EXPECT_EQ(h->latest, c.latest) << c.what;
        EXPECT_EQ(h->best, c.best) << c.what;
        EXPECT_EQ(h->tries, c.tries) << c.what;
        EXPECT_EQ(h->recentMisses, c.misses) << c.what;
        // A turn waiting for its score already sets the time of last practice, though it leaves
        // latest and best empty.
        EXPECT_EQ(h->lastPractised.has_value(), !c.scores.empty()) << c.what;
    }
}

TEST(ProgressSummaryTest, ThePhonicsToPractiseComeHardestFirstAndTheirSetIsChosen) {
    ChildHistory history;
    // The starts lie 1000 seconds apart and a run spans at most 120, so the phonics' turns don't
    // interleave in time.
    AddTurns(history, "s", {20, 30, 10}, 1000);  // three misses, set 1
    AddTurns(history, "h", {40, 45, 90}, 2000);  // two misses, set 2
    AddTurns(history, "m", {30, 40, 95}, 3000);  // two misses too, at a lower mean (55 against 58)
    AddTurns(history, "d", {48}, 4000);          // never passed, set 2
    AddTurns(history, "a", {90, 95}, 5000);      // going well
    const auto summary = ProgressSummary::Of(history, kSets);
    // More misses come first: 3 for s, 2 each for m and h, 1 for d. The tie goes to the lower
    // mean, m with 165 / 3 = 55 before h with 175 / 3 = 58.3. The phonic a has no miss and is left
    // out.
    EXPECT_EQ(summary.ToPractise(), (std::vector<std::string>{"s", "m", "h", "d"}));
    EXPECT_EQ(summary.SetToPractise(), SetId::ckehrmd) << "set 2 holds three of the four";
    EXPECT_EQ(ProgressSummary::Of(Turns("s", {20, 30}), kSets).SetToPractise(), SetId::satipn);
    // With no phonic to practise there is no set to choose either, so the answer is None and not
    // the first set.
    EXPECT_EQ(ProgressSummary::Of(Turns("a", {90}), kSets).SetToPractise(), SetId::None);
}

TEST(ProgressSummaryTest, EachDayOfPlayIsOnePointAtItsMeanScore) {
    ChildHistory history;
    // The whole-number division cuts the time down to midnight UTC, and twelve hours are added:
    // 1,799,971,200 + 43,200 = 1,800,014,400. The turns follow within two minutes, so around noon
    // they don't straddle midnight and split into two days.
    const long long noon = 1'800'000'000 / 86400 * 86400 + 12 * 3600;
    AddTurns(history, "s", {40, 80, -1}, noon);
    AddTurns(history, "a", {90}, noon + 3 * 86400);
    const auto summary = ProgressSummary::Of(history, kSets);
    ASSERT_EQ(summary.Days().size(), 2u);
    // (40 + 80) / 2 = 60. Taking the waiting turn as a zero would give 40.
    EXPECT_FLOAT_EQ(summary.Days()[0].mean, 60);
    EXPECT_EQ(summary.Days()[0].turns, 2) << "a turn still waiting for its score is left out";
    EXPECT_EQ(summary.Days()[1].day - summary.Days()[0].day, days{3});
    // Days are split by the device's local calendar, so the expected day is worked out by the same
    // conversion and not written as a fixed date.
    EXPECT_EQ(summary.Days()[0].day, ProgressText::LocalDay(history.Turns()[0].time));
}

TEST(ProgressSummaryTest, DaysAreToldAsAGrownUpWouldSayThem) {
    // Today is passed in, so the wording doesn't depend on the date the test runs. It lies early
    // in January so that "lately" reaches back into the year before.
    const local_days today{2027y / January / 5};
    EXPECT_EQ(ProgressText::Day(today, today), "today");
    EXPECT_EQ(ProgressText::Day(today - days{1}, today), "yesterday");
    EXPECT_EQ(ProgressText::Day(local_days{2027y / January / 2}, today), "2 Jan");
    // 28 December is 8 days back and goes without its year; 30 June, 189 days back, needs it. A
    // day still to come is given its year even when it is this year's.
    EXPECT_EQ(ProgressText::Day(local_days{2026y / December / 28}, today), "28 Dec") << "last year, but lately";
    EXPECT_EQ(ProgressText::Day(local_days{2026y / June / 30}, today), "30 Jun 2026");
    EXPECT_EQ(ProgressText::Day(local_days{2027y / February / 1}, today), "1 Feb 2027") << "a clock set wrong";
}

}  // namespace
