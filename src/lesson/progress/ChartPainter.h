#pragma once

#include "host/ui/Color.h"
#include "host/ui/Geometry.h"

namespace host {
class Picture;
}

// Draws smooth (anti-aliased) lines and dots onto a picture, for the chart the app draws itself.
// Coordinates are the picture's pixels, y down; what is drawn goes over what is there.
class ChartPainter {
  public:
    explicit ChartPainter(host::Picture& picture) : picture(picture) {}

    void Line(host::Vec2 from, host::Vec2 to, float width, host::Color color);
    void Dot(host::Vec2 centre, float radius, host::Color color);

  private:
    // Each pixel in `bounds` covered by `coverage` (its distance from the shape to 0..1).
    template <typename Coverage>
    void Cover(host::Rect bounds, host::Color color, Coverage coverage);
    void Blend(int x, int y, host::Color color, float coverage);

    host::Picture& picture;
};
