/*
 * Pages through the service's results, merges them against the given history and appends the new
 * records to the child's journal. Run gathers the pages first and writes once at the end, while
 * Fetch turns the service's event into something a routine can wait for.
 */
#include "lesson/progress/ServiceSync.h"

#include <algorithm>

#include "accounts/User.h"
#include "accounts/history/HistoryJournal.h"
#include "accounts/history/ServiceResultMerge.h"
#include "assessment/KYCommunicationsManager.h"

using KrelbyLabs::KYCommunicationsManager;
using KrelbyLabs::SubmissionResult;

host::RoutineOf<ServiceSync::Answer> ServiceSync::Run(std::shared_ptr<User> child, ChildHistory history) {
    const std::string token = child->UserToken();
    if (token.empty() || token == "N/A") co_return Answer{Outcome::NoAccount, {}};
    const int64_t since = history.ServiceMerged().time_since_epoch().count();
    std::vector<SubmissionResult> results;
    // Newest first: a full page goes on below its oldest result (asked again, as others may share
    // its second; the merge counts each turn once).
    int64_t until = 0;
    for (int page = 0; page < MostPages; ++page) {
        Page answer = co_await Fetch(token, since, until);
        // One failed page drops those already gathered: the journal is untouched.
        if (!answer) co_return Answer{Outcome::Failed, {}};
        results.insert(results.end(), answer->begin(), answer->end());
        if (answer->size() < static_cast<size_t>(PageSize) || answer->empty()) break;
        const int64_t oldest = answer->back().timestamp;
        // An oldest time equal to the bound just used would only ask for the same page again.
        if (oldest <= 0 || oldest == until) break;
        until = oldest;
    }
    auto records = ServiceResultMerge::Records(history, results);
    HistoryJournal::Append(*child, records);
    co_return Answer{Outcome::Merged, std::move(records)};
}

host::RoutineOf<ServiceSync::Page> ServiceSync::Fetch(std::string token, int64_t since, int64_t until) {
    std::optional<Page> answer;
    // Listening begins before the request, so an answer raised during the call itself is caught
    // too. The handler writes to a local of this routine, which `listening` must not outlive.
    host::Subscription listening =
        KYCommunicationsManager::OnResultListFetched.Listen([&answer](Page results) { answer = std::move(results); });
    KYCommunicationsManager::RetrieveResultsList(token, PageSize, "", static_cast<int>(since), static_cast<int>(until));
    co_await host::WaitUntil{[&answer] { return answer.has_value(); }};
    co_return std::move(*answer);
}
