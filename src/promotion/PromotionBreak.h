#pragma once

#include "host/core/Behaviour.h"

// A break between activities, where a scene that carries this offers the rating prompt or, when
// that is not due, an advert. It waits until the scene has faded in and a moment more, so the scene
// is seen; nothing is offered once the scene is being left.
class PromotionBreak : public host::Behaviour {
  public:
    float delaySeconds = 1.5f;
    // A resting place (the title): a child still there once the app has been open long enough gets
    // the break then, rather than only when the scene starts.
    bool waitForStartDelay = false;

  protected:
    void OnStart() override;

  private:
    static bool SceneChanging();
    static bool StartDelayOver();
    host::Routine _Offer();
};
