#pragma once

#include <cstdint>

#include "host/core/SingleInstance.h"

// The rating prompt: asks the store for its rating dialogue, behind the same two gates as the
// adverts (the interval since the current child last saw an advert or the prompt, then the time
// since the app started), and never during a recording turn. The first one is kept across scenes.
class RatingPopUPManager : public host::SingleInstance<RatingPopUPManager> {
  public:
    static constexpr const char* InstanceObjectName = "RatingPopUPManager";

    int32_t MinutesTillPopUp = 5;
    int32_t secondsFromStartTime = 600;

    // True when the dialogue was asked for (and the time recorded for the child).
    bool ShowRatingAppPopup();
    // Asks for the dialogue with no gate.
    void RatingAppPopup();

  protected:
    void OnCreate() override;
    void OnDestroy() override;
};
