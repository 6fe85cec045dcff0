#pragma once

#include <functional>
#include <string>

#include "host/core/Behaviour.h"
#include "host/core/Subscription.h"

class ParentGateManager;

namespace host {
class HostObject;
}

// The way from an advert to the store page of the app it shows, for grown-ups only: the button
// shows while an advert that names an app is on screen, and the page opens only once the parent
// gate is passed (the advert then closes). A failed or cancelled gate leaves the advert as it was.
class AdvertLink : public host::Behaviour {
  public:
    host::HostObject* button = nullptr;
    // The gate of the scene in use, made when the scene has none.
    std::function<ParentGateManager&()> gate;

    void OnPress();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnShown();
    void OnGateComplete(bool passed);

    host::Subscription shown;
    host::Subscription closed;
    host::Subscription gateAnswer;
    std::string appID;  // of the advert the gate was opened for
};
