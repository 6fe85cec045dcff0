#pragma once

#include "host/core/Behaviour.h"
#include "host/core/Event.h"

// A row of scene buttons (home, skip, reading). Each stops the microphone before it leaves; in the
// gallery and reading scenes the back key goes home too.
class LoadNextScene : public host::Behaviour {
  public:
    void HomeButton();
    void SkipButton();
    void ReadingButton();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    static void StopAndFade(const char* scene);
    host::Subscription backListener;
};
