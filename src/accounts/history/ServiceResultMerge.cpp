/*
 * Turns the service's results into records that bring a child's history up to date. MetadataOf and
 * TurnOf are the two ends of one format and must agree on its four member names; the word and the
 * score are not in it and come from the result's first category. Records walks the results, and
 * RecordOf decides whether each gives a late score, a whole turn or nothing.
 */
#include "accounts/history/ServiceResultMerge.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>
#include <type_traits>

#include "host/util/Json.h"

namespace {

std::chrono::sys_seconds Seconds(int64_t seconds) {
    return std::chrono::sys_seconds{std::chrono::seconds{seconds}};
}

// Members of the wrong kind read as absent: metadata comes back from a server.
template <typename T>
T MemberOr(const nlohmann::json& object, const char* name, T fallback) {
    const auto it = object.find(name);
    if (it == object.end()) return fallback;
    if constexpr (std::is_same_v<T, std::string>) {
        return it->is_string() ? it->template get<std::string>() : fallback;
    } else if constexpr (std::is_same_v<T, bool>) {
        return it->is_boolean() ? it->template get<bool>() : fallback;
    } else {
        return it->is_number_integer() ? it->template get<T>() : fallback;
    }
}

}  // namespace

std::string ServiceResultMerge::MetadataOf(const ScoredTurn& turn) {
    // Text that is not valid UTF-8 gets replacement characters; with the default handler dump
    // would throw.
    return nlohmann::json{{"turn", turn.key},
                          {"phonic", turn.phonic},
                          {"first_try", turn.firstTry},
                          {"time", turn.time.time_since_epoch().count()}}
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<TurnRecord::Value> ServiceResultMerge::Records(const ChildHistory& history,
                                                           const std::vector<KrelbyLabs::SubmissionResult>& results) {
    std::vector<TurnRecord::Value> records;
    std::set<std::string> merged;
    int64_t newest = history.ServiceMerged().time_since_epoch().count();
    // The service lists the newest first; a clip scored twice keeps its first score, as the lesson
    // takes the first answer.
    for (auto it = results.rbegin(); it != results.rend(); ++it) {
        // Each result can move the mark, even a failed one or one without metadata.
        newest = std::max(newest, it->timestamp);
        auto turn = TurnOf(*it);
        // The history does not change during this loop, so the set is what catches a second
        // result: with results at 30 and 20 for one key, the one at 20 is taken and the one at 30
        // skipped.
        if (!turn || !merged.insert(turn->key).second) continue;
        if (auto record = RecordOf(history, std::move(*turn), *it)) records.push_back(std::move(*record));
    }
    // The mark goes last: if the end of these lines is lost, the mark is lost with it and does not
    // cover results that were never stored.
    if (newest > history.ServiceMerged().time_since_epoch().count()) records.emplace_back(ServiceMark{Seconds(newest)});
    return records;
}

// Expects a turn from TurnOf, which always sets the score read here.
std::optional<TurnRecord::Value> ServiceResultMerge::RecordOf(const ChildHistory& history, ScoredTurn turn,
                                                              const KrelbyLabs::SubmissionResult& result) {
    if (const ScoredTurn* known = history.FindTurn(turn.key)) {
        if (known->score) return std::nullopt;
        return LateScore{Seconds(result.timestamp), turn.key, *turn.score};
    }
    // A turn the history lacks needs a phonic and a time of its own; for a known turn the key was
    // enough.
    if (turn.phonic.empty() || turn.time.time_since_epoch().count() <= 0) return std::nullopt;
    turn.fromService = true;
    return turn;
}

std::optional<ScoredTurn> ServiceResultMerge::TurnOf(const KrelbyLabs::SubmissionResult& result) {
    if (!result.success || result.categories.empty() || result.metadata.empty()) return std::nullopt;
    const auto metadata = host::Json::Parse(result.metadata);
    if (!metadata.is_object()) return std::nullopt;
    ScoredTurn turn;
    turn.key = MemberOr<std::string>(metadata, "turn", "");
    if (turn.key.empty()) return std::nullopt;
    turn.phonic = MemberOr<std::string>(metadata, "phonic", "");
    turn.firstTry = MemberOr(metadata, "first_try", true);
    const int64_t played = MemberOr<int64_t>(metadata, "time", 0);
    // Without a play time the result's own time stands in: time 0 and timestamp 500 give 500.
    turn.time = Seconds(played > 0 ? played : result.timestamp);
    turn.word = result.categories.front().category;
    turn.score = TurnRecord::WholeScore(result.categories.front().score);
    return turn;
}
