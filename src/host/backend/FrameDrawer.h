#pragma once

#include <memory>

#include "host/backend/WindowTarget.h"
#include "host/ui/Color.h"
#include "host/ui/DrawList.h"

namespace host {

class Picture;

// Draws a window's frames only when they change: each frame is recorded and held against the frame
// on screen; one that looks the same is neither drawn nor shown, and one that changed is drawn where
// it changed (all of it where the target keeps no pixels) and shown.
class FrameDrawer {
  public:
    explicit FrameDrawer(std::unique_ptr<WindowTarget> target) : target(std::move(target)) {}

    WindowTarget& Target() { return *target; }
    // Records the canvases; true when the frame changed and was drawn and shown.
    bool Draw(Color background);
    // The pixels of the frame as it is now (for screen captures).
    std::shared_ptr<Picture> Capture(Color background);
    // The next frame is drawn whole: the window was resized or uncovered.
    void Resized();
    void Exposed() { shown.reset(); }
    long FramesShown() const { return framesShown; }

  private:
    std::unique_ptr<WindowTarget> target;
    std::unique_ptr<DrawList> shown;  // the frame on screen; none: the next is drawn whole
    long framesShown = 0;
};

}  // namespace host
