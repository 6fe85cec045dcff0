/*
 * Draws an outline as four filled strips; the side strips leave out the corners, so a translucent
 * colour is not laid twice.
 */
#include "host/ui/Renderer.h"

namespace host {

void Renderer::StrokeRect(const Rect& r, float t, Color color) {
    FillRect({r.x, r.y, r.width, t}, color);
    FillRect({r.x, r.y + r.height - t, r.width, t}, color);
    FillRect({r.x, r.y + t, t, r.height - 2 * t}, color);
    FillRect({r.x + r.width - t, r.y + t, t, r.height - 2 * t}, color);
}

}  // namespace host
