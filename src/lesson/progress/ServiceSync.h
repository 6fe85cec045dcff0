#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "accounts/history/ChildHistory.h"
#include "assessment/KYTypes.h"
#include "host/core/Routine.h"

class User;

// Brings the assessment service's stored results of a child into its history: those scored since
// the last merge, a page at a time from the newest, merged so no turn counts twice. Nothing is
// asked for a child without an account at the service.
class ServiceSync {
  public:
    enum class Outcome { Merged, NoAccount, Failed };
    struct Answer {
        Outcome outcome = Outcome::Failed;
        std::vector<TurnRecord::Value> added;  // asked of the journal, for the history shown
    };

    static constexpr int PageSize = 100;
    static constexpr int MostPages = 60;

    // Runs inline in the caller's routine, which may be stopped at any wait; `history` is the
    // child's as read from its journal.
    static host::RoutineOf<Answer> Run(std::shared_ptr<User> child, ChildHistory history);

  private:
    using Page = std::optional<std::vector<KrelbyLabs::SubmissionResult>>;
    static host::RoutineOf<Page> Fetch(std::string token, int64_t since, int64_t until);
};
