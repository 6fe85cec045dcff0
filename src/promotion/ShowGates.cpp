/*
 * Answers from the current child's stored time, the real-time clock and the microphone.
 */
#include "promotion/ShowGates.h"

#include <chrono>

#include "accounts/UserManager.h"
#include "host/audio/Microphone.h"
#include "host/core/GameClock.h"

bool ShowGates::IntervalPassed(int minutes) {
    const auto user = UserManager::CurrentUser();
    if (!user) return false;
    // Whole minutes, rounded down: 4 min 59 s counts as 4 and fails a gate of 5, and a stored time
    // in the future counts as negative.
    const auto since = std::chrono::floor<std::chrono::minutes>(User::LocalNow() - user->LastTimeShown());
    return since.count() >= minutes;
}

bool ShowGates::StartDelayPassed(double seconds) {
    return host::GameClock::RealTimeSinceStartup() > seconds;
}

bool ShowGates::RecordingTurnRunning() {
    return host::Microphone::IsRecording("");
}

void ShowGates::RecordShown() {
    const auto user = UserManager::CurrentUser();
    if (!user) return;
    user->SetLastTimeShown();
    UserManager::Save();
}
