#include "host/anim/Camera2D.h"

#include <algorithm>

#include "host/core/HostObject.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"

namespace host {

void Camera2D::Apply() {
    auto* view = Object().GetComponent<RectTransform>();
    if (!view) return;
    // Measured with the camera at rest, in screen pixels, so a target that is itself scaled or
    // moved (a figure fitted to the stage) is found where it is drawn.
    view->pivot = {0.5f, 0.5f};
    view->anchoredPosition = {};
    view->localScale = {1, 1};
    const Rect screen = UiSystem::ScreenRect(Object());
    const float pixelsPerUnit = screen.width / view->CanvasRect().width;
    const Vec2 middle = screen.Center();
    Vec2 focus = middle;
    if (target >= 0 && target < static_cast<int>(targets.size()) && targets[target]) {
        const Vec2 aim = UiSystem::ScreenRect(*targets[target]).Center();
        const float f = std::clamp(follow, 0.0f, 1.0f);
        focus = {middle.x + (aim.x - middle.x) * f, middle.y + (aim.y - middle.y) * f};
    }
    // Scaled about the focus, then moved so that the focus lands in the middle of the view.
    view->pivot = {(focus.x - screen.x) / screen.width, 1 - (focus.y - screen.y) / screen.height};
    view->anchoredPosition = {(middle.x - focus.x) / pixelsPerUnit, (focus.y - middle.y) / pixelsPerUnit};
    view->localScale = {zoom, zoom};
}

}  // namespace host
