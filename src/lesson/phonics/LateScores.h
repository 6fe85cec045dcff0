#pragma once

#include <cstdint>
#include <set>

#include "assessment/KYTypes.h"
#include "host/core/HostEvent.h"
#include "host/core/SingleInstance.h"
#include "host/core/Subscription.h"

// The scores no turn is waiting for: a recording that could not be scored in its turn (the service
// unreachable, the upload failed) stays queued, and one whose child left the lesson before its
// answer; either is scored later, perhaps in a later run. Its points (a pass or a good score, as in
// the lesson) go to that child's total, saved at once. One instance lives from the first scene on.
class LateScores : public host::SingleInstance<LateScores> {
  public:
    static constexpr const char* InstanceObjectName = "LateScores";

    // Raised after a child's total changed, with the points added.
    static inline host::HostEvent<int> OnScoreAdded;

    // The first answer to this upload is nobody else's: its lesson has gone.
    static void Await(int32_t uploadId);

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    void OnUploadComplete(const KrelbyLabs::SubmissionResult& result);
    static void Store(const KrelbyLabs::SubmissionResult& result);

    std::set<int32_t> awaited;
    host::Subscription answers;
    host::Subscription lateAnswers;
};
