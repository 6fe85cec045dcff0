/*
 * Opens the store's rating dialogue only when the gates in ShowGates agree, then stamps the
 * child's time so that adverts are held back too.
 */
#include "promotion/RatingPopUPManager.h"

#include "host/core/Log.h"
#include "promotion/AppstoreHandler.h"
#include "promotion/ShowGates.h"

void RatingPopUPManager::OnCreate() {
    RegisterInstance();
}

void RatingPopUPManager::OnDestroy() {
    UnregisterInstance();
}

bool RatingPopUPManager::ShowRatingAppPopup() {
    // With the defaults, exactly 5 minutes is enough but exactly 600 seconds is not.
    if (!ShowGates::IntervalPassed(MinutesTillPopUp) || !ShowGates::StartDelayPassed(secondsFromStartTime)) {
        return false;
    }
    if (ShowGates::RecordingTurnRunning()) {
        host::Log::Info("Rating prompt: not now, a recording turn is running");
        return false;
    }
    RatingAppPopup();
    ShowGates::RecordShown();
    return true;
}

void RatingPopUPManager::RatingAppPopup() {
    if (auto* store = AppstoreHandler::Instance()) store->RateAppPopup();
}
