#pragma once

#include <string>

#include "host/core/Behaviour.h"

// The scene timer: when its scene is left (or it is switched off) it reports how long the scene was
// open, as "TimeInScene" with the scene's name and the seconds since it was loaded. Real time: a
// scene held still by a panel or an advert was still open.
class SceneDuration : public host::Behaviour {
  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::string sceneName;  // taken when enabled: the scene it belongs to
    double loadedAt = 0;
};
