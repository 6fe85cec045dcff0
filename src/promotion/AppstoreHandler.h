#pragma once

#include <string>

#include "host/core/ClockHold.h"
#include "host/core/Subscription.h"
#include "ui/Singleton.h"

namespace host {
class HostObject;
}

// Where the app store's dialogues would open. This platform has no store, so a small panel says
// what a store would ask (when the scene gives one) and the log says it too; the panel holds the
// game clock while it is shown, as a store's dialogue in front of the app would, and the back key
// closes it.
class AppstoreHandler : public Singleton<AppstoreHandler> {
  public:
    host::HostObject* panelObj = nullptr;

    void RateAppPopup();
    void OpenAppInStore(const std::string& appID);
    void ClosePanel();
    bool IsPanelOpen() const { return clockHold.IsHeld(); }

  private:
    host::ClockHold clockHold;
    host::Subscription backKey;  // while the panel is shown, back closes it as "Not now" does
};
