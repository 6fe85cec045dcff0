/*
 * Credits results that arrive after their turn is over. Upload answers reach Store only if their
 * id was handed over through Await, because a running lesson scores its own; late results go there
 * directly. Store grades the result, tells the TurnRecorder, and for a pass or better adds the
 * points, saves and raises OnScoreAdded.
 */
#include "lesson/phonics/LateScores.h"

#include <string>

#include "accounts/UserManager.h"
#include "assessment/KYCommunicationsManager.h"
#include "host/core/Log.h"
#include "lesson/phonics/PhonicsScene.h"
#include "lesson/progress/TurnRecorder.h"

using KrelbyLabs::KYCommunicationsManager;
using KrelbyLabs::SubmissionResult;

void LateScores::OnCreate() {
    // An object that does not register takes no subscriptions, so the same points are not added
    // twice.
    if (!RegisterInstance()) return;
    answers = KYCommunicationsManager::OnUploadComplete.Listen(
        [this](const SubmissionResult& result) { OnUploadComplete(result); });
    lateAnswers = KYCommunicationsManager::OnLateResult.Listen([](const SubmissionResult& result) { Store(result); });
}

void LateScores::OnDestroy() {
    UnregisterInstance();
}

// None is made here: a lesson destroyed when the run ends must not create one.
void LateScores::Await(int32_t uploadId) {
    if (instance) instance->awaited.insert(uploadId);
}

void LateScores::OnUploadComplete(const SubmissionResult& result) {
    // Erasing tests and removes the id in one step, so a repeated answer to the same upload is
    // ignored.
    if (awaited.erase(result.uploadId) > 0) Store(result);
}

void LateScores::Store(const SubmissionResult& result) {
    using Feedback = PhonicsScene::Feedback;
    const Feedback feedback =
        PhonicsScene::FeedbackOf(result, PhonicsScene::DefaultPassScore, PhonicsScene::DefaultHiScore);
    // Comes before the early return, so misses and unscored answers are recorded too.
    TurnRecorder::Answered(result, feedback);
    if (feedback != Feedback::Good && feedback != Feedback::Pass) return;
    // Looked up by the name in the result, as another child may be playing by now.
    const auto child = UserManager::FindUser(result.userName);
    if (!child) {
        host::Log::Warning("Lesson: a later score belongs to a profile no longer on this device; not kept");
        return;
    }
    const int points = feedback == Feedback::Good ? PhonicsScene::DefaultGoodPoints : PhonicsScene::DefaultPassPoints;
    child->SetTotalScore(child->TotalScore() + points);
    UserManager::Save();
    host::Log::Info("Lesson: a recording scored later adds " + std::to_string(points) + " to its child's score");
    // Raised last: the lesson's listener reads the total again from the profile.
    OnScoreAdded.Invoke(points);
}
