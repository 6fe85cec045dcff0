// The service's stored results brought into a child's history: each turn once, whatever the
// service holds twice, late or from elsewhere.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "accounts/history/ServiceResultMerge.h"

namespace {

using KrelbyLabs::SubmissionResult;

std::chrono::sys_seconds At(long long seconds) {
    return std::chrono::sys_seconds{std::chrono::seconds{seconds}};
}

// A turn played on this device at second 1000, on the first try. Without a score it is one that
// still waits for the service.
ScoredTurn Turn(const std::string& key, std::optional<int> score) {
    return ScoredTurn{At(1000), "sh", "ship", score, true, key, false, 0};
}

// The timestamp is when the service scored the clip; when the turn was played is told by the
// metadata alone.
SubmissionResult Result(const std::string& metadata, float score, int64_t scoredAt, bool success = true) {
    SubmissionResult result;
    result.success = success;
    result.metadata = metadata;
    result.timestamp = scoredAt;
    result.categories.push_back({"ship", score, "", {}, ""});
    return result;
}

// The metadata an upload of `key` carries: the lesson's own form, or a given text.
std::string Tag(const std::string& key, bool firstTry = true) {
    // The fixed time of 900 differs from every scoring time in the cases, so a record shows which
    // of the two it took.
    return ServiceResultMerge::MetadataOf(ScoredTurn{At(900), "sh", "ship", std::nullopt, firstTry, key, false, 0});
}

// The mark at 1500 is what the cases' times are chosen around: a result from 1400 leaves it alone,
// one from 1600 moves it.
ChildHistory History() {
    ChildHistory history;
    history.Apply(Turn("waiting", std::nullopt));
    history.Apply(Turn("scored", 70));
    history.Apply(ServiceMark{At(1500)});
    return history;
}

// Turns a record into one comparable line. A turn without a score prints -1, and a record of none
// of the three kinds tested for prints "set".
std::string Describe(const TurnRecord::Value& record) {
    if (const auto* turn = std::get_if<ScoredTurn>(&record)) {
        return "turn " + turn->key + " " + turn->phonic + " " + turn->word + " " +
               std::to_string(turn->score.value_or(-1)) + (turn->firstTry ? " first" : " again") +
               (turn->fromService ? " service" : " device") + " at " +
               std::to_string(turn->time.time_since_epoch().count());
    }
    if (const auto* late = std::get_if<LateScore>(&record)) {
        return "score " + late->key + " " + std::to_string(late->score) + " at " +
               std::to_string(late->time.time_since_epoch().count());
    }
    if (const auto* mark = std::get_if<ServiceMark>(&record)) {
        return "mark " + std::to_string(mark->time.time_since_epoch().count());
    }
    return "set";
}

TEST(ServiceResultMergeTest, EachResultAddsWhatTheHistoryLacksAndNothingTwice) {
    struct Case {
        std::string what;
        std::vector<SubmissionResult> results;
        std::vector<std::string> expected;
    };
    // 64.9 becomes 64, so scores are cut off and not rounded. For the clip scored twice, the
    // result of 1550 wins although the one of 1600 is listed first: time decides, not position,
    // and the mark takes the latest, 1600. The turn from elsewhere is placed at 900, from its
    // metadata, while its scoring time of 1700 moves the mark. A result that adds no turn can
    // still move the mark, as 1800 does.
    const std::vector<Case> cases = {
        {"a waiting turn gets the score the service gave it later",
         {Result(Tag("waiting"), 64.9f, 1400)},
         {"score waiting 64 at 1400"}},
        {"a turn scored here is not counted again", {Result(Tag("scored"), 20, 1400)}, {}},
        {"a clip scored twice (sent again after a kill) counts once, with its first score",
         {Result(Tag("waiting"), 80, 1600), Result(Tag("waiting"), 30, 1550)},
         {"score waiting 30 at 1550", "mark 1600"}},
        {"a turn played elsewhere is added at the time it was played",
         {Result(Tag("elsewhere", false), 91, 1700)},
         {"turn elsewhere sh ship 91 again service at 900", "mark 1700"}},
        {"results without a turn's metadata, or failed ones, add nothing but the mark",
         {Result("", 50, 1800), Result("not json", 50, 1400), Result(R"({"turn": 5, "phonic": "sh"})", 50, 1400),
          Result(R"({"turn": "t", "phonic": ["sh"]})", 50, 1400), Result(Tag("new"), 50, 1400, false)},
         {"mark 1800"}},
        {"a turn from elsewhere without its phonic cannot be placed", {Result(R"({"turn": "t"})", 50, 1400)}, {}},
        {"the mark only moves on", {Result(Tag("scored"), 20, 1200)}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> described;
        for (const auto& record : ServiceResultMerge::Records(History(), c.results)) described.push_back(Describe(record));
        EXPECT_EQ(described, c.expected) << c.what;
    }
}

TEST(ServiceResultMergeTest, AResultWithoutCategoriesAddsNoTurn) {
    SubmissionResult empty = Result(Tag("new"), 0, 1400);
    // The result's time of 1400 lies before the mark, so no mark is due either and the list must
    // be wholly empty.
    empty.categories.clear();
    EXPECT_TRUE(ServiceResultMerge::Records(History(), {empty}).empty());
}

}  // namespace
