#pragma once

#include <deque>
#include <utility>

#include "host/core/Behaviour.h"
#include "host/ui/Geometry.h"
#include "host/ui/Key.h"

namespace host {

class HostObject;
class RectTransform;

// A view onto content taller (or wider) than itself. The content moves under the viewport's
// mask: the mouse wheel, a drag (whose flick coasts to a stop) and the page keys scroll it, and
// a control the keys reach is scrolled into view. The content is placed with its top-left corner
// at the viewport's; offsets are in canvas units, growing as the content moves up (or left).
class ScrollRect : public Behaviour {
  public:
    RectTransform* content = nullptr;
    HostObject* viewport = nullptr;  // the own object unless set; carries the RectMask
    bool vertical = true;
    bool horizontal = false;
    float wheelStep = 90;                      // canvas units per notch of the wheel
    float decelerationRate = 0.135f;           // the part of a flick's speed left after a second
    RectTransform* scrollbarHandle = nullptr;  // its track is its parent, shown only when there is more to see

    Vec2 Offset() const;
    Vec2 MaxOffset() const;
    void ScrollTo(Vec2 offset);  // clamped to 0..MaxOffset
    void ScrollBy(Vec2 delta);
    void ScrollIntoView(const HostObject& descendant);
    bool IsDragging() const { return dragging; }

    // Input router calls.
    void OnPointerDown();         // a finger on the view stops its coasting
    void OnWheel(float notches);  // > 0: away from the user, towards the top
    void OnBeginDrag(Vec2 screenPoint);
    void OnDrag(Vec2 screenPoint);
    void OnEndDrag();
    // PageUp, PageDown, Home and End; the selection follows to the first or last row fully shown.
    void OnKey(Key key);

  protected:
    void OnFrame() override;
    void OnDisable() override;

  private:
    Rect ViewportRect() const;
    float CanvasScale() const;
    void Coast(double seconds);
    void UpdateScrollbar();
    void SelectShownRow(bool last);

    bool dragging = false;
    Vec2 dragLast;
    Vec2 velocity;                               // canvas units per second
    std::deque<std::pair<double, Vec2>> recent;  // real time and offset while dragging
};

}  // namespace host
