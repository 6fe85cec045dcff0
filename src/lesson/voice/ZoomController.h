#pragma once

#include "host/core/Behaviour.h"

namespace host {
class Animator;
}

// A control's camera zoom: SetZoom(mode) sets the camera's "SetZoom" to the mode, or back to 0
// when it is zoomed already; a call within 0.6 s of a change is ignored, while the camera moves.
class ZoomController : public host::Behaviour {
  public:
    static constexpr float BlockedSeconds = 0.6f;

    host::Animator* camAnimator = nullptr;
    bool canZoom = true;
    int lastCamMode = 0;

    void SetZoom(int mode);

  private:
    host::Routine _Unblock();
};
