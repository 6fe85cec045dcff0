#include "promotion/AppstoreHandler.h"

#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "ui/SwipeManager.h"

void AppstoreHandler::RateAppPopup() {
    host::Log::Info("Appstore handler: a store would ask for a rating of the app now");
    // Without a panel the clock is not held, and the log line is all that happens.
    if (!panelObj || IsPanelOpen()) return;
    panelObj->SetActive(true);
    clockHold.Hold();
    backKey = SwipeManager::OnReturnButtonDetected.Listen([this] { ClosePanel(); });
}

void AppstoreHandler::OpenAppInStore(const std::string& appID) {
    host::Log::Info("Appstore handler: a store would open the page of " + appID + " now");
}

void AppstoreHandler::ClosePanel() {
    backKey.Reset();
    clockHold.Release();
    if (panelObj) panelObj->SetActive(false);
}
