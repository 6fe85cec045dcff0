/*
 * Carries each try from its queued upload to a record in the child's journal. Begin makes the
 * turn, Queued files it under its upload number, and Answered takes it out again to be recorded.
 * Answers that match no try in flight go to ScoreLater, which looks in the written history
 * instead.
 */
#include "lesson/progress/TurnRecorder.h"

#include <chrono>
#include <filesystem>

#include "accounts/UserManager.h"
#include "accounts/history/HistoryJournal.h"
#include "accounts/history/ServiceResultMerge.h"
#include "host/core/HostScoped.h"

namespace {

std::chrono::sys_seconds Now() {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
}

}  // namespace

ScoredTurn TurnRecorder::Begin(const std::string& phonic, const std::string& word, bool firstTry,
                               const std::string& uploadPath) {
    // The upload's file name is unique (it carries a random number), so it names the turn.
    const std::string name = std::filesystem::path(uploadPath).filename().string();
    return ScoredTurn{Now(), phonic, word, std::nullopt, firstTry, TurnRecord::KeyOf(name), false, 0};
}

void TurnRecorder::Queued(const User& child, const ScoredTurn& turn, int32_t upload) {
    // Upload 0 is not filed; other numbers are the key by which Answered finds the try.
    if (upload != 0) InFlight()[upload] = Flight{child.UserName(), turn};
}

void TurnRecorder::Answered(const KrelbyLabs::SubmissionResult& result, Feedback feedback) {
    auto& flights = InFlight();
    const auto flight = flights.find(result.uploadId);
    if (flight == flights.end()) {
        ScoreLater(result, feedback);
        return;
    }
    Flight answered = std::move(flight->second);
    // Taken out whatever the answer says, so a second answer to the same upload goes to
    // ScoreLater.
    flights.erase(flight);
    Record(std::move(answered), result, feedback);
}

void TurnRecorder::Record(Flight flight, const KrelbyLabs::SubmissionResult& result, Feedback feedback) {
    const auto child = UserManager::FindUser(flight.child);
    if (!child || feedback == Feedback::Unheard) return;
    if (Scored(feedback)) {
        flight.turn.score = TurnRecord::WholeScore(result.categories.front().score);
    } else {
        // Kept without a score but with its upload number, by which ScoreLater can find the turn
        // when a score does come.
        flight.turn.upload = result.uploadId;
    }
    HistoryJournal::Append(*child, flight.turn);
}

// An answer for a try recorded as waiting, or for one of an earlier run.
void TurnRecorder::ScoreLater(const KrelbyLabs::SubmissionResult& result, Feedback feedback) {
    const auto child = UserManager::FindUser(result.userName);
    // Another answer without a score changes nothing, and the try goes on waiting.
    if (!Scored(feedback) || !child) return;
    const ChildHistory history = HistoryJournal::Read(*child);
    const int score = TurnRecord::WholeScore(result.categories.front().score);
    if (const ScoredTurn* waiting = history.FindAwaited(result.uploadId)) {
        // The journal is added to, not rewritten: the late score is a record of its own that
        // points to the turn by its key.
        HistoryJournal::Append(*child, LateScore{Now(), waiting->key, score});
        return;
    }
    const auto told = ServiceResultMerge::TurnOf(result);
    // The key check keeps a repeated answer from adding the same turn twice, and a turn whose
    // phonic is unknown is left out.
    if (told && !told->phonic.empty() && !history.FindTurn(told->key)) HistoryJournal::Append(*child, *told);
}

void TurnRecorder::SetCompleted(const User& child, SetId set) {
    HistoryJournal::Append(child, SetCompletion{Now(), set});
}

std::map<int32_t, TurnRecorder::Flight>& TurnRecorder::InFlight() {
    static std::map<int32_t, Flight> flights;
    // A run of the host that ends takes its tries in flight with it, as the app's end would.
    static const unsigned long reset = host::HostScoped::Register([] { flights.clear(); });
    (void)reset;
    return flights;
}
