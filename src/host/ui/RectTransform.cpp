/*
 * Turns anchors, pivot and offsets into rectangles in canvas space, with y up. CanvasRect and
 * ParentRect call each other up the object tree until a root canvas supplies a fixed rectangle,
 * and Place then applies each level on the way back. Nothing is cached, so a changed field shows
 * in the next call.
 */
#include "host/ui/RectTransform.h"

#include "host/core/HostObject.h"
#include "host/ui/Canvas.h"

namespace host {

Rect RectTransform::Place(const Rect& parent) const {
    const float minX = parent.x + anchorMin.x * parent.width, maxX = parent.x + anchorMax.x * parent.width;
    const float minY = parent.y + anchorMin.y * parent.height, maxY = parent.y + anchorMax.y * parent.height;
    // With equal anchors sizeDelta is the whole size; with spread anchors it is a correction.
    // Stretch(10) in a parent 800 wide gives 800 - 20 = 780, the pivot lands at 400 and the left
    // edge at 400 - 390 = 10.
    const float width = maxX - minX + sizeDelta.x, height = maxY - minY + sizeDelta.y;
    const float pivotX = minX + (maxX - minX) * pivot.x + anchoredPosition.x;
    const float pivotY = minY + (maxY - minY) * pivot.y + anchoredPosition.y;
    return {pivotX - pivot.x * width, pivotY - pivot.y * height, width, height};
}

Rect RectTransform::CanvasRect() const {
    const HostObject& self = Object();
    // A root canvas ignores its own anchors, which also ends the recursion.
    if (const Canvas* canvas = self.GetComponent<Canvas>(); canvas && canvas->IsRoot()) return canvas->RootRect();
    return Place(ParentRect());
}

Rect RectTransform::ParentRect() const {
    // Objects without a rectangle of their own pass their parent's on.
    const HostObject* parent = Object().Parent();
    while (parent && !parent->GetComponent<RectTransform>() && !parent->GetComponent<Canvas>())
        parent = parent->Parent();
    if (!parent) return {};
    if (const auto* rect = parent->GetComponent<RectTransform>()) return rect->CanvasRect();
    // The loop stopped here without a RectTransform, so the Canvas exists.
    return parent->GetComponent<Canvas>()->RootRect();
}

Transform2D RectTransform::LocalTransform(const Rect& screenRect) const {
    if (localScale == Vec2{1, 1} && rotation == 0) return {};
    // The pivot counts from the bottom edge; the screen from the top.
    const Vec2 point{screenRect.x + pivot.x * screenRect.width, screenRect.y + (1 - pivot.y) * screenRect.height};
    return Transform2D::AboutPoint(point, localScale, rotation);
}

void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {};
    sizeDelta = {-2 * inset, -2 * inset};
}

void RectTransform::Anchor(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = pivot = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

}  // namespace host
