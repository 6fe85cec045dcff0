#pragma once

#include "host/core/Behaviour.h"

namespace host {

// Keeps a widget laid out at a fixed size (anchored at a point) whole on any screen: each frame it scales the widget
// (about its pivot) so that it fits inside its parent's rectangle, never larger than its own size.
// A board designed for a wide screen then shrinks on a narrow one instead of running over.
class ScaleToFit : public Behaviour {
  protected:
    // Every frame, before the frame is drawn, so a resized window never shows it too large.
    void OnFrame() override;
};

}  // namespace host
