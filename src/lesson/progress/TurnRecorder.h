#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "accounts/history/TurnRecord.h"
#include "assessment/KYTypes.h"
#include "lesson/phonics/PhonicsScene.h"

class User;

// The lesson's tries and the sets it completes, into the child's history: each try once its answer
// is known, scored or (when the service could not give one in the turn) waiting for its score,
// which a later answer fills. A try the service heard no voice in is no try. A try of an earlier
// run that the history lacks (the app was killed before its answer) is told by its upload's
// metadata when its answer comes.
class TurnRecorder {
  public:
    using Feedback = PhonicsScene::Feedback;

    // The turn of a try whose clip is queued from `uploadPath`; its upload carries it as metadata.
    static ScoredTurn Begin(const std::string& phonic, const std::string& word, bool firstTry,
                            const std::string& uploadPath);
    // The try is in the queue as entry `upload` and waits for its answer.
    static void Queued(const User& child, const ScoredTurn& turn, int32_t upload);
    // An answer to a queued try, in its turn or later, as the lesson grades it.
    static void Answered(const KrelbyLabs::SubmissionResult& result, Feedback feedback);
    // The child's lesson on `set` has come to its end.
    static void SetCompleted(const User& child, SetId set);

  private:
    struct Flight {
        std::string child;
        ScoredTurn turn;
    };
    static bool Scored(Feedback feedback) { return feedback != Feedback::Unheard && feedback != Feedback::Unscored; }
    static void Record(Flight flight, const KrelbyLabs::SubmissionResult& result, Feedback feedback);
    static void ScoreLater(const KrelbyLabs::SubmissionResult& result, Feedback feedback);
    // The tries of this run waiting for their answers, by queue entry.
    static std::map<int32_t, Flight>& InFlight();
};
