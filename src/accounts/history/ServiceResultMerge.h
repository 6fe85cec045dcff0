#pragma once

#include <optional>
#include <string>
#include <vector>

#include "accounts/history/ChildHistory.h"
#include "accounts/history/TurnRecord.h"
#include "assessment/KYTypes.h"

// The assessment service's stored results of a child, merged into the child's history. Each upload
// carries its turn as metadata, which the service keeps with every result it stores, so a result
// finds its turn however late it was scored, and a clip scored twice (sent again after a kill) still
// counts once.
class ServiceResultMerge {
  public:
    // The metadata an upload of `turn` carries.
    static std::string MetadataOf(const ScoredTurn& turn);
    // What `results` (newest first, as the service lists them) add to `history`: the score of a turn still waiting for one, and the turns it
    // lacks (played on another device, or lost here). Results of turns already scored, failed ones
    // and those without a turn's metadata add nothing. Ends with the newest result's time when it is
    // newer than the last merge's.
    static std::vector<TurnRecord::Value> Records(const ChildHistory& history,
                                                  const std::vector<KrelbyLabs::SubmissionResult>& results);

    // The scored turn a result's metadata tells of; empty for a failed result, or one without a
    // turn's metadata.
    static std::optional<ScoredTurn> TurnOf(const KrelbyLabs::SubmissionResult& result);

  private:
    static std::optional<TurnRecord::Value> RecordOf(const ChildHistory& history, ScoredTurn turn,
                                                     const KrelbyLabs::SubmissionResult& result);
};
