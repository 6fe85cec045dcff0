#pragma once

#include "host/core/Behaviour.h"
#include "host/ui/Geometry.h"
#include "host/ui/Transform2D.h"

namespace host {

// Where a widget sits inside its parent, in canvas units with y up: the anchors are fractions
// of the parent's rectangle, the pivot a fraction of the widget's own; anchoredPosition moves
// the pivot away from the anchor point and sizeDelta adds to the size the anchors give.
// localScale and rotation act about the pivot after layout, on the widget and everything in it,
// so an animation never moves the layout of its neighbours.
class RectTransform : public Behaviour {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
    Vec2 localScale{1, 1};
    float rotation = 0;  // degrees, counter-clockwise

    // The scale and rotation about the pivot of `screenRect` (this widget laid out, in pixels).
    Transform2D LocalTransform(const Rect& screenRect) const;

    Rect Place(const Rect& parent) const;
    // The rectangle in canvas space, through every parent up to the canvas.
    Rect CanvasRect() const;
    // The rectangle this one is placed in (the parent's, or the canvas's), in canvas space.
    Rect ParentRect() const;
    float Width() const { return CanvasRect().width; }
    float Height() const { return CanvasRect().height; }

    // Common set-ups.
    void Stretch(float inset = 0);                       // fill the parent, `inset` units from each edge
    void Anchor(Vec2 anchor, Vec2 position, Vec2 size);  // a fixed size at one anchor point (pivot there too)
};

}  // namespace host
