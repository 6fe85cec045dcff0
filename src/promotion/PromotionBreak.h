#pragma once

#include "host/core/Behaviour.h"

// A break between activities, where a scene that carries this offers the rating prompt or, when
// that is not due, an advert. It waits a moment first, so the scene has faded in and is seen.
class PromotionBreak : public host::Behaviour {
  public:
    float delaySeconds = 1.5f;

  protected:
    void OnStart() override;

  private:
    host::Routine _Offer();
};
