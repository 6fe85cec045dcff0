/*
 * Shrinks a fixed-size widget through localScale alone, so its layout size stays the unscaled
 * measure for the next frame.
 */
#include "host/ui/ScaleToFit.h"

#include <algorithm>

#include "host/core/HostObject.h"
#include "host/ui/RectTransform.h"

namespace host {

void ScaleToFit::OnFrame() {
    auto* rect = Object().GetComponent<RectTransform>();
    auto* parent = Object().Parent() ? Object().Parent()->GetComponent<RectTransform>() : nullptr;
    if (!rect || !parent) return;
    const Rect room = parent->CanvasRect();
    const Vec2 size = rect->sizeDelta;
    if (size.x <= 0 || size.y <= 0) return;
    // A widget of 800 x 600 in a room of 400 x 600 gets min(1, 0.5, 1) = 0.5.
    const float scale = std::min({1.0f, room.width / size.x, room.height / size.y});
    rect->localScale = {scale, scale};
}

}  // namespace host
