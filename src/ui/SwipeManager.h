#pragma once

#include "host/core/HostEvent.h"
#include "host/core/SingleInstance.h"

// Watches the back key once per frame and tells whoever is subscribed at that moment. One
// instance lives from the first scene to the end of the run.
class SwipeManager : public host::SingleInstance<SwipeManager> {
  public:
    // Raised once per press, on the frame the key goes down.
    static inline host::HostEvent<> OnReturnButtonDetected;

    float dpcm = 0;  // screen dots per centimetre

  protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;
};
