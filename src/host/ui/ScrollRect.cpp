/*
 * Scrolls by moving the content's anchoredPosition; the offset is read back from there and not
 * stored separately. Wheel, drag, keys and coasting all end in ScrollTo, which clamps against the
 * current sizes. A drag runs from OnBeginDrag through OnDrag, which records samples, to OnEndDrag,
 * which turns them into a velocity. OnFrame then spends that velocity and places the scrollbar
 * handle.
 */
#include "host/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/ui/InputRouter.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Selectable.h"
#include "host/ui/UiSystem.h"

namespace host {

namespace {

constexpr double kFlickWindow = 0.1;  // seconds of drag that make a flick's speed
constexpr float kStopSpeed = 5;       // canvas units per second
constexpr float kPage = 0.9f;         // of the viewport, so a row of the last page stays in sight

}  // namespace

Rect ScrollRect::ViewportRect() const {
    const HostObject& view = viewport ? *viewport : Object();
    const auto* rect = view.GetComponent<RectTransform>();
    return rect ? rect->CanvasRect() : Rect{};
}

float ScrollRect::CanvasScale() const {
    return UiSystem::ScaleOf(Object());
}

Vec2 ScrollRect::Offset() const {
    if (!content) return {};
    // Content moved left has a negative x, so x changes sign: a position of (-30, 120) is an
    // offset of (30, 120).
    return {-content->anchoredPosition.x, content->anchoredPosition.y};
}

Vec2 ScrollRect::MaxOffset() const {
    if (!content) return {};
    const Rect view = ViewportRect(), inner = content->CanvasRect();
    // Content 1000 high in a view of 400 can scroll 600. Content that fits, or an axis switched
    // off, gives 0, which makes ScrollTo pin that axis to the start.
    return {horizontal ? std::max(0.0f, inner.width - view.width) : 0,
            vertical ? std::max(0.0f, inner.height - view.height) : 0};
}

void ScrollRect::ScrollTo(Vec2 offset) {
    if (!content) return;
    const Vec2 most = MaxOffset();
    content->anchoredPosition = {-std::clamp(offset.x, 0.0f, most.x), std::clamp(offset.y, 0.0f, most.y)};
}

void ScrollRect::ScrollBy(Vec2 delta) {
    const Vec2 now = Offset();
    ScrollTo({now.x + delta.x, now.y + delta.y});
}

void ScrollRect::ScrollIntoView(const HostObject& descendant) {
    const auto* rect = descendant.GetComponent<RectTransform>();
    if (!rect || !content) return;
    const Rect view = ViewportRect(), target = rect->CanvasRect();
    Vec2 delta{};
    // Canvas y grows upwards: a row below the view has a smaller y than the view's bottom.
    if (target.y < view.y) delta.y = view.y - target.y;
    // A row reaching 430 in a view that ends at 400 gives -30, a scroll back up. A target taller
    // than the view can meet both tests; this later one wins, so its top is lined up.
    if (target.y + target.height > view.y + view.height) delta.y = view.y + view.height - target.y - target.height;
    if (target.x < view.x) delta.x = target.x - view.x;
    if (target.x + target.width > view.x + view.width) delta.x = target.x + target.width - view.x - view.width;
    ScrollBy(delta);
}

void ScrollRect::OnPointerDown() {
    velocity = {};
}

void ScrollRect::OnWheel(float notches) {
    velocity = {};
    // A wheel turned away from the user shows what is above: the content moves down.
    if (vertical) {
        ScrollBy({0, -notches * wheelStep});
    } else if (horizontal) {
        ScrollBy({-notches * wheelStep, 0});
    }
}

void ScrollRect::OnBeginDrag(Vec2 screenPoint) {
    dragging = true;
    dragLast = screenPoint;
    velocity = {};
    recent.clear();
}

void ScrollRect::OnDrag(Vec2 screenPoint) {
    if (!dragging) return;
    // Pointer positions are in screen pixels: at a scale of 2, a move of 30 pixels scrolls 15
    // units.
    const float scale = CanvasScale();
    // The content follows the finger: a finger moving up (screen y falling) scrolls further down.
    ScrollBy(
        {horizontal ? (dragLast.x - screenPoint.x) / scale : 0, vertical ? (dragLast.y - screenPoint.y) / scale : 0});
    dragLast = screenPoint;
    const double now = GameClock::RealTimeSinceStartup();
    // The offset is stored after clamping, so pulling against an edge builds up no speed. Old
    // samples are dropped, but two always stay for OnEndDrag to compare.
    recent.emplace_back(now, Offset());
    while (recent.size() > 2 && now - recent.front().first > kFlickWindow) recent.pop_front();
}

void ScrollRect::OnEndDrag() {
    dragging = false;
    if (recent.size() < 2) return;
    const auto& [t0, from] = recent.front();
    const auto& [t1, to] = recent.back();
    // Samples with the same time would divide by zero. Otherwise 60 units in 0.1 seconds make a
    // speed of 600.
    if (t1 - t0 <= 0) return;
    const auto seconds = static_cast<float>(t1 - t0);
    velocity = {(to.x - from.x) / seconds, (to.y - from.y) / seconds};
}

void ScrollRect::Coast(double seconds) {
    if (dragging || (velocity.x == 0 && velocity.y == 0)) return;
    const Vec2 before = Offset();
    ScrollBy({velocity.x * static_cast<float>(seconds), velocity.y * static_cast<float>(seconds)});
    const Vec2 after = Offset();
    // The power makes the slowdown independent of the frame rate: two steps of half a second keep
    // 0.367 each, together the same 0.135 as one whole second.
    const auto keep = static_cast<float>(std::pow(decelerationRate, seconds));
    // An edge stops the flick along its direction.
    velocity.x = after.x == before.x ? 0 : velocity.x * keep;
    velocity.y = after.y == before.y ? 0 : velocity.y * keep;
    // The decay alone would never reach zero, so a slow remainder is cut off.
    if (std::hypot(velocity.x, velocity.y) < kStopSpeed) velocity = {};
}

void ScrollRect::OnKey(Key key) {
    const float page = ViewportRect().height * kPage;
    switch (key) {
        case Key::PageUp:
            ScrollBy({0, -page});
            SelectShownRow(false);
            break;
        case Key::PageDown:
            ScrollBy({0, page});
            SelectShownRow(true);
            break;
        case Key::Home:
            ScrollTo({Offset().x, 0});
            SelectShownRow(false);
            break;
        case Key::End:
            ScrollTo({Offset().x, MaxOffset().y});
            SelectShownRow(true);
            break;
        default:
            break;
    }
}

// After a page move the selection stays on screen: on the last (or first) row now fully shown.
void ScrollRect::SelectShownRow(bool last) {
    if (!content) return;
    const Rect view = ViewportRect();
    Selectable* chosen = nullptr;
    for (Selectable* row : InputRouter::NavigationOrder()) {
        bool inside = false;
        // Climbs the parents to see whether the control lies in this content, as the navigation
        // order may hold controls from elsewhere.
        for (const HostObject* o = &row->Object(); o && !inside; o = o->Parent()) inside = o == &content->Object();
        const auto* rect = row->Object().GetComponent<RectTransform>();
        if (!inside || !rect) continue;
        const Rect r = rect->CanvasRect();
        // Half a unit of tolerance keeps a row that rounding puts just over the edge.
        if (r.y < view.y - 0.5f || r.y + r.height > view.y + view.height + 0.5f) continue;
        // The first match stays unless `last` is set, when each later one replaces it. With no row
        // fully shown the selection is left alone.
        if (!chosen || last) chosen = row;
    }
    if (chosen) InputRouter::SetSelected(chosen);
}

void ScrollRect::UpdateScrollbar() {
    if (!scrollbarHandle || !content) return;
    HostObject* track = scrollbarHandle->Object().Parent();
    const float most = MaxOffset().y;
    if (track) track->SetActive(most > 0);
    if (most <= 0) return;
    const float shown = std::clamp(ViewportRect().height / content->CanvasRect().height, 0.05f, 1.0f);
    // For content of 2000 in a view of 500, `shown` is 0.25 and `most` 1500. An offset of 750
    // gives top = 1 - 0.5 * 0.75 = 0.625, so the handle spans 0.375 to 0.625 of the track. The
    // early return above keeps `most` from being zero here.
    const float top = 1 - Offset().y / most * (1 - shown);
    scrollbarHandle->anchorMin = {0, top - shown};
    scrollbarHandle->anchorMax = {1, top};
    // With no size or position of its own the handle is exactly what the anchors span.
    scrollbarHandle->sizeDelta = {};
    scrollbarHandle->anchoredPosition = {};
}

void ScrollRect::OnFrame() {
    // Coasting comes first, so the handle is placed from this frame's offset.
    Coast(GameClock::UnscaledDeltaTime());
    UpdateScrollbar();
}

void ScrollRect::OnDisable() {
    // Coast does nothing while this flag is set, so a drag cut short must not leave it on.
    dragging = false;
    velocity = {};
    InputRouter::Forget(this);
}

}  // namespace host
