#include "host/anim/Camera2D.h"

#include <algorithm>

#include "host/core/HostObject.h"
#include "host/ui/RectTransform.h"

namespace host {

void Camera2D::Apply() {
    auto* view = Object().GetComponent<RectTransform>();
    if (!view) return;
    // Layout as if the camera had not moved: its own offset is taken back out of both rectangles.
    const Vec2 offset = view->anchoredPosition;
    const Vec2 laidOut = view->CanvasRect().Center();
    const Vec2 middle{laidOut.x - offset.x, laidOut.y - offset.y};
    Vec2 focus = middle;
    if (target >= 0 && target < static_cast<int>(targets.size()) && targets[target]) {
        if (const auto* aim = targets[target]->GetComponent<RectTransform>()) {
            const Vec2 at = aim->CanvasRect().Center();
            const float f = std::clamp(follow, 0.0f, 1.0f);
            focus = {middle.x + (at.x - offset.x - middle.x) * f, middle.y + (at.y - offset.y - middle.y) * f};
        }
    }
    view->pivot = {0.5f, 0.5f};
    view->localScale = {zoom, zoom};
    view->anchoredPosition = {zoom * (middle.x - focus.x), zoom * (middle.y - focus.y)};
}

}  // namespace host
