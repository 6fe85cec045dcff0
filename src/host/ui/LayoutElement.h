#pragma once

#include "host/core/Behaviour.h"
#include "host/ui/Geometry.h"

namespace host {

// The size a widget asks of the layout: of its parent's layout group, or of the layout pass
// when its parent has none (then only along axes where its anchors meet, so stretched widgets
// keep stretching). The preferred size is the widget's own size when first laid out unless set;
// outside a group, a size the screen sets later becomes the preferred one.
// The minimum is the larger of `minSize` (canvas units) and `minMillimetres` on this device's
// screen, so a touch target stays large enough to press in any window.
class LayoutElement : public Behaviour {
  public:
    Vec2 preferredSize{-1, -1};  // < 0: taken from the rectangle
    Vec2 minSize{0, 0};
    float minMillimetres = 0;
    Vec2 flexible{0, 0};  // share of a group's spare room along its direction

    Vec2 Preferred();
    // In canvas units, at `pixelsPerUnit` screen pixels per canvas unit.
    Vec2 Minimum(float pixelsPerUnit) const;
    // The preferred size, raised to the minimum.
    Vec2 Wanted(float pixelsPerUnit);
    // Sizes the widget's own rectangle where its anchors meet (no layout group above it).
    void ApplyOwnSize(float pixelsPerUnit);

  private:
    Vec2 applied{-1, -1};  // the size ApplyOwnSize gave the rectangle last
};

}  // namespace host
