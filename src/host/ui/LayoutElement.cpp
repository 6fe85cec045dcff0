/*
 * Combines a widget's preferred size with its minimum and, outside a layout group, writes the
 * result to its rectangle. Preferred fills unset axes from the rectangle once and keeps them, and
 * Wanted raises them to Minimum.
 */
#include "host/ui/LayoutElement.h"

#include <algorithm>

#include "host/core/HostObject.h"
#include "host/ui/RectTransform.h"
#include "host/ui/TouchTarget.h"

namespace host {

Vec2 LayoutElement::Preferred() {
    if (preferredSize.x < 0 || preferredSize.y < 0) {
        const auto* rect = Object().GetComponent<RectTransform>();
        const Rect own = rect ? rect->CanvasRect() : Rect{};
        if (preferredSize.x < 0) preferredSize.x = own.width;
        if (preferredSize.y < 0) preferredSize.y = own.height;
    }
    return preferredSize;
}

Vec2 LayoutElement::Minimum(float pixelsPerUnit) const {
    // For 8 mm at 5 pixels per millimetre and 2 pixels per unit this is 8 * 5 / 2 = 20 units. A
    // scale of zero or less leaves only `minSize`.
    const float physical = pixelsPerUnit > 0 ? minMillimetres * TouchTarget::PixelsPerMillimetre() / pixelsPerUnit : 0;
    return {std::max(minSize.x, physical), std::max(minSize.y, physical)};
}

Vec2 LayoutElement::Wanted(float pixelsPerUnit) {
    const Vec2 preferred = Preferred(), minimum = Minimum(pixelsPerUnit);
    return {std::max(preferred.x, minimum.x), std::max(preferred.y, minimum.y)};
}

void LayoutElement::ApplyOwnSize(float pixelsPerUnit) {
    auto* rect = Object().GetComponent<RectTransform>();
    if (!rect) return;
    // A size other than the one applied last was set from outside and becomes the preferred one.
    // Without the comparison, a preferred 30 raised to a minimum of 40 would be taken for a wish
    // of 40.
    if (applied.x >= 0 && rect->sizeDelta.x != applied.x) preferredSize.x = rect->sizeDelta.x;
    if (applied.y >= 0 && rect->sizeDelta.y != applied.y) preferredSize.y = rect->sizeDelta.y;
    const Vec2 wanted = Wanted(pixelsPerUnit);
    if (rect->anchorMin.x == rect->anchorMax.x) rect->sizeDelta.x = wanted.x;
    if (rect->anchorMin.y == rect->anchorMax.y) rect->sizeDelta.y = wanted.y;
    applied = rect->sizeDelta;
}

}  // namespace host
