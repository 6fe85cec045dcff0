/*
 * Sends zoom modes to the camera's animator, with canZoom closed after each change until a timed
 * routine reopens it.
 */
#include "lesson/voice/ZoomController.h"

#include "host/anim/Animator.h"
#include "host/core/Log.h"

void ZoomController::SetZoom(int mode) {
    if (!canZoom) return;
    if (!camAnimator) {
        host::Log::Warning("Zoom controller: no camera to zoom");
        return;
    }
    // From mode 1, a request for mode 2 also becomes 0: one zoom must be left before another is
    // entered.
    if (lastCamMode != 0) mode = 0;
    camAnimator->SetInteger("SetZoom", mode);
    canZoom = false;
    lastCamMode = mode;
    StartRoutine(_Unblock());
}

host::Routine ZoomController::_Unblock() {
    co_await host::WaitSeconds{BlockedSeconds};
    canZoom = true;
}
