/*
 * Turns pointer, wheel, key and text events into calls on controls and scroll views, and keeps the
 * per-frame state that GetKey, Touches and their siblings report. Events are stamped with the
 * number of the coming frame, and the polling functions compare those stamps with the current one.
 * A press stores the control and the scroll view it hit in its Pointer; later moves and the
 * release go to these, until a drag takes the press from the control. Controls and views are held
 * as raw pointers, so they must be passed to Forget before they are destroyed.
 */
#include "host/ui/InputRouter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/core/HostScoped.h"
#include "host/ui/Canvas.h"
#include "host/ui/Graphic.h"
#include "host/ui/GraphicRaycaster.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Selectable.h"
#include "host/ui/TouchTarget.h"
#include "host/ui/UiSystem.h"

namespace host {

namespace {

constexpr int kMouse = 0;
constexpr float kDragMillimetres = 2;

// Keys and pointers are remembered by frame number, which starts again with each run: a key pressed
// in one run must not be down in the next.
const unsigned long kReset = HostScoped::Register([] { InputRouter::Reset(); });

// Starts at the hit graphic's own object. A disabled component does not end the search, so an
// enabled one further up can still be found.
template <typename T>
T* NearestAbove(Graphic* hit) {
    for (HostObject* o = hit ? &hit->Object() : nullptr; o; o = o->Parent()) {
        if (auto* found = o->GetComponent<T>(); found && found->IsEnabled()) return found;
    }
    return nullptr;
}

// An object counts as within itself.
bool IsWithin(const HostObject& object, const HostObject& ancestor) {
    for (const HostObject* o = &object; o; o = o->Parent()) {
        if (o == &ancestor) return true;
    }
    return false;
}

float Distance(Vec2 a, Vec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Each canvas found on the way up replaces the last, so with nested canvases the outermost wins;
// null when there is none.
const Canvas* RootCanvasOf(const HostObject& object) {
    const Canvas* root = nullptr;
    for (const HostObject* o = &object; o; o = o->Parent()) {
        if (const Canvas* c = o->GetComponent<Canvas>()) root = c;
    }
    return root;
}

}  // namespace

// Events arrive between frames and belong to the frame that runs next.
long InputRouter::EventFrame() {
    // With FrameCount() at 41 an event is stamped 42, so GetKeyDown reports it while the count is
    // 42 and no longer at 43.
    return GameClock::FrameCount() + 1;
}

float InputRouter::DragThreshold() {
    // At 10 pixels per millimetre the threshold is 20 pixels; at 2 it would be only 4, so the
    // floor of 6 applies.
    return std::max(6.0f, kDragMillimetres * TouchTarget::PixelsPerMillimetre());
}

// A press goes to the nearest control at or above the graphic it hit.
Selectable* InputRouter::HandlerAt(Vec2 screenPoint, bool throughMasks) {
    return NearestAbove<Selectable>(UiSystem::HitTest(screenPoint, throughMasks));
}

ScrollRect* InputRouter::ScrollerAt(Vec2 screenPoint) {
    return NearestAbove<ScrollRect>(UiSystem::HitTest(screenPoint));
}

void InputRouter::PointerDown(int id, Vec2 screenPoint) {
    if (id == kMouse) mouse = screenPoint;
    UiSystem::UpdateLayout();
    Pointer& pointer = pointers[id];
    // Replaces the whole record, so nothing of an earlier press with the same id, such as its
    // upFrame, survives.
    pointer = Pointer{screenPoint, screenPoint, EventFrame()};
    Graphic* hit = UiSystem::HitTest(screenPoint);
    // View and control are both recorded; which of them gets the gesture is decided in
    // PointerMove.
    pointer.scroller = NearestAbove<ScrollRect>(hit);
    if (pointer.scroller) pointer.scroller->OnPointerDown();
    Selectable* handler = NearestAbove<Selectable>(hit);
    const bool usable = handler && handler->IsInteractable();
    focusVisible = false;
    // The press first, so a control knows where it was pressed when the selection reaches it.
    if (usable) {
        pointer.pressed = handler;
        handler->OnPointerDown(screenPoint);
    }
    // A press on empty space or on a control that is not interactable clears the selection.
    SetSelected(usable ? handler : nullptr);
}

void InputRouter::PointerMove(int id, Vec2 screenPoint) {
    if (id == kMouse) mouse = screenPoint;
    UiSystem::UpdateLayout();
    auto it = pointers.find(id);
    // A released pointer stays in the map until Touches drops it, so being found does not mean it
    // is down.
    if (it == pointers.end() || it->second.upFrame >= 0) {
        if (id == kMouse) Hover(HandlerAt(screenPoint));
        return;
    }
    Pointer& pointer = it->second;
    pointer.position = screenPoint;
    pointer.movedFrame = EventFrame();
    if (pointer.dragging) {
        pointer.scroller->OnDrag(screenPoint);
        return;
    }
    const bool keptByControl = pointer.pressed && pointer.pressed->WantsDrag();
    // Measured from the start of the press, so slow movement adds up: with a threshold of 20,
    // three moves of 8 pixels in one direction reach 24 and begin the drag.
    if (pointer.scroller && !keptByControl && Distance(pointer.start, screenPoint) > DragThreshold()) {
        // With pressed cleared, the later PointerUp has no control to notify, so the drag cannot
        // end as a click.
        if (Selectable* pressed = std::exchange(pointer.pressed, nullptr)) pressed->OnPointerCancel();
        pointer.dragging = true;
        // The drag begins at the press point, so the view also receives the distance covered
        // before the threshold was passed.
        pointer.scroller->OnBeginDrag(pointer.start);
        pointer.scroller->OnDrag(screenPoint);
        return;
    }
    MovePressed(pointer, screenPoint);
}

void InputRouter::MovePressed(Pointer& pointer, Vec2 screenPoint) {
    if (!pointer.pressed) return;
    // A control that wants drags counts as under the pointer wherever it goes, as when a text
    // selection is dragged past the field's edge.
    const bool over = pointer.pressed->WantsDrag() || HandlerAt(screenPoint) == pointer.pressed;
    pointer.pressed->OnPointerMove(screenPoint, over);
}

void InputRouter::Hover(Selectable* now) {
    // A control found before a click may have been hidden by it (a list that closes on a choice);
    // a hidden one is never hovered, as it would not be forgotten when it goes.
    if (now && !now->IsActiveAndEnabled()) now = nullptr;
    if (now == hovered) return;
    if (hovered) hovered->SetHovered(false);
    hovered = now;
    if (hovered) hovered->SetHovered(true);
}

void InputRouter::PointerUp(int id, Vec2 screenPoint) {
    auto it = pointers.find(id);
    if (it == pointers.end() || it->second.upFrame >= 0) return;
    Pointer& pointer = it->second;
    UiSystem::UpdateLayout();
    pointer.position = screenPoint;
    pointer.upFrame = EventFrame();
    if (pointer.dragging) {
        pointer.dragging = false;
        pointer.scroller->OnEndDrag();
    }
    // Found before the control hears of the release, since its reaction may change what lies under
    // the pointer.
    Selectable* under = HandlerAt(screenPoint);
    if (Selectable* pressed = std::exchange(pointer.pressed, nullptr)) {
        pressed->OnPointerUp(screenPoint, pressed->WantsDrag() || under == pressed);
    }
    if (id == kMouse) Hover(under);
}

void InputRouter::Wheel(Vec2 screenPoint, float notches) {
    UiSystem::UpdateLayout();
    if (ScrollRect* view = ScrollerAt(screenPoint)) view->OnWheel(notches);
}

void InputRouter::KeyDown(Key key, KeyModifiers modifiers) {
    KeyState& state = keys[key];
    if (!state.held) state.downFrame = EventFrame();  // key repeat is not a new press
    state.held = true;
    UiSystem::UpdateLayout();
    // Dropping the selection also restarts navigation: a Tab handled below then goes to the first
    // control in the order.
    if (selected && !Navigable(*selected)) SetSelected(nullptr);
    // The selected control has first claim, so a text field can use Left or Home before they
    // navigate or scroll.
    if (selected && selected->OnKey(key, modifiers)) return;
    if (!NavigationKey(key, modifiers)) OnKeyNotTaken.Invoke(key);
}

// Tab and the arrows count as used even when there is no control to move to; the paging keys only
// when a scroll view was found.
bool InputRouter::NavigationKey(Key key, KeyModifiers modifiers) {
    switch (key) {
        case Key::Tab:
            Navigate(!modifiers.shift);
            return true;
        case Key::Up:
        case Key::Left:
            Navigate(false);
            return true;
        case Key::Down:
        case Key::Right:
            Navigate(true);
            return true;
        case Key::PageUp:
        case Key::PageDown:
        case Key::Home:
        case Key::End: {
            ScrollRect* view = nullptr;
            for (HostObject* o = selected ? &selected->Object() : nullptr; o && !view; o = o->Parent()) {
                view = o->GetComponent<ScrollRect>();
            }
            if (!view && mouse) view = ScrollerAt(*mouse);
            if (view) view->OnKey(key);
            return view != nullptr;
        }
        default:
            return false;
    }
}

void InputRouter::KeyUp(Key key) {
    KeyState& state = keys[key];
    if (!state.held) return;
    state.held = false;
    state.upFrame = EventFrame();
    // Goes to the control selected now, which may not be the one that received the key going down.
    if (selected) selected->OnKeyUp(key);
}

void InputRouter::TextInput(std::string_view utf8) {
    if (selected) selected->OnTextInput(utf8);
}

void InputRouter::TextEditing(std::string_view composition, int cursor) {
    if (selected) selected->OnTextEditing(composition, cursor);
}

bool InputRouter::GetKey(Key key) {
    auto it = keys.find(key);
    // A key pressed and released between two frames is no longer held, but downFrame still makes
    // it count as down for one frame.
    return it != keys.end() && (it->second.held || it->second.downFrame == GameClock::FrameCount());
}

bool InputRouter::GetKeyDown(Key key) {
    auto it = keys.find(key);
    return it != keys.end() && it->second.downFrame == GameClock::FrameCount();
}

bool InputRouter::GetKeyUp(Key key) {
    auto it = keys.find(key);
    return it != keys.end() && it->second.upFrame == GameClock::FrameCount();
}

std::vector<Touch> InputRouter::Touches() {
    const long frame = GameClock::FrameCount();
    std::vector<Touch> touches;
    for (auto it = pointers.begin(); it != pointers.end();) {
        const Pointer& p = it->second;
        if (p.upFrame >= 0 && p.upFrame < frame) {
            it = pointers.erase(it);  // ended in an earlier frame
            continue;
        }
        // The order matters: a tap that began and ended before the same frame is reported once, as
        // Ended.
        TouchPhase phase = p.upFrame == frame      ? TouchPhase::Ended
                           : p.downFrame == frame  ? TouchPhase::Began
                           : p.movedFrame == frame ? TouchPhase::Moved
                                                   : TouchPhase::Stationary;
        // A press stamped for the coming frame is left out until that frame runs.
        if (p.downFrame <= frame) touches.push_back({it->first, p.position, phase});
        ++it;
    }
    return touches;
}

bool InputRouter::IsDown(int id) {
    auto it = pointers.find(id);
    return it != pointers.end() && it->second.upFrame < 0;
}

void InputRouter::SetSelected(Selectable* selectable) {
    if (selectable == selected) return;
    // Switched before the callbacks, so Selected() already gives the new control while the old one
    // handles OnDeselect.
    Selectable* previous = std::exchange(selected, selectable);
    if (previous) previous->OnDeselect();
    if (selected) selected->OnSelect();
}

bool InputRouter::Navigable(Selectable& selectable) {
    if (!selectable.IsActiveAndEnabled() || !selectable.IsInteractable()) return false;
    const Canvas* canvas = RootCanvasOf(selectable.Object());
    const auto* raycaster = canvas ? canvas->Object().GetComponent<GraphicRaycaster>() : nullptr;
    if (!raycaster || !raycaster->IsEnabled() || !canvas->IsActiveAndEnabled()) return false;
    const Rect rect = UiSystem::ScreenRect(selectable.Object());
    if (rect.width <= 0 || rect.height <= 0) return false;
    // A row scrolled out of its view counts as long as the view itself is not under a panel: where
    // the row lies now (perhaps under the button below the view) says nothing of whether it is covered.
    if (const HostObject* viewport = ViewportAround(selectable.Object())) {
        const Graphic* hit = UiSystem::HitTest(UiSystem::ScreenRect(*viewport).Center());
        return hit && IsWithin(hit->Object(), *viewport);
    }
    // Only the centre is tested, so a control covered there is skipped even if its edges show.
    return HandlerAt(rect.Center(), true) == &selectable;
}

const HostObject* InputRouter::ViewportAround(const HostObject& object) {
    // Begins at the parent, and passes over views that are disabled or have no viewport in favour
    // of one further out.
    for (const HostObject* o = object.Parent(); o; o = o->Parent()) {
        if (const auto* view = o->GetComponent<ScrollRect>(); view && view->IsEnabled() && view->viewport) {
            return view->viewport;
        }
    }
    return nullptr;
}

std::vector<Selectable*> InputRouter::NavigationOrder() {
    UiSystem::UpdateLayout();
    std::vector<Selectable*> order;
    for (Selectable* s : HostObject::FindObjectsOfType<Selectable>()) {
        if (Navigable(*s)) order.push_back(s);
    }
    // Stable, so controls of equal sortOrder keep the order they were found in: A, B, C with
    // orders 0, 5, 0 become A, C, B. The canvas is never null here, as Navigable rejects controls
    // without one.
    std::stable_sort(order.begin(), order.end(), [](const Selectable* a, const Selectable* b) {
        return RootCanvasOf(a->Object())->sortOrder < RootCanvasOf(b->Object())->sortOrder;
    });
    return order;
}

void InputRouter::Navigate(bool forward) {
    const auto order = NavigationOrder();
    if (order.empty()) return;
    auto at = std::find(order.begin(), order.end(), selected);
    Selectable* next = nullptr;
    // Nothing selected, or a selection the keys cannot reach: forward enters at the first control,
    // backward at the last.
    if (at == order.end()) {
        next = forward ? order.front() : order.back();
    } else if (forward) {
        next = std::next(at) == order.end() ? order.front() : *std::next(at);
    } else {
        next = at == order.begin() ? order.back() : *std::prev(at);
    }
    // Set before the selection moves, so OnSelect can already see that keys brought it.
    focusVisible = true;
    SetSelected(next);
    ScrollIntoView(*next);
}

void InputRouter::ScrollIntoView(const Selectable& selectable) {
    // Does not stop at the first view: with nested views the inner one scrolls first, then those
    // around it.
    for (HostObject* o = selectable.Object().Parent(); o; o = o->Parent()) {
        if (auto* view = o->GetComponent<ScrollRect>(); view && view->IsEnabled()) {
            view->ScrollIntoView(selectable.Object());
        }
    }
}

bool InputRouter::WantsTextInput() {
    return selected && selected->WantsText();
}

void InputRouter::Forget(const Selectable* selectable) {
    // This calls OnDeselect on the control, so Forget must run while it can still take calls.
    if (selected == selectable) SetSelected(nullptr);
    if (hovered == selectable) hovered = nullptr;
    for (auto& [id, pointer] : pointers) {
        if (pointer.pressed == selectable) pointer.pressed = nullptr;
    }
}

void InputRouter::Forget(const ScrollRect* view) {
    for (auto& [id, pointer] : pointers) {
        if (pointer.scroller != view) continue;
        pointer.scroller = nullptr;
        // Cleared together with scroller, because PointerMove and PointerUp use the view without a
        // null check while dragging is set.
        pointer.dragging = false;
    }
}

void InputRouter::Reset() {
    keys.clear();
    pointers.clear();
    // Set directly rather than through SetSelected, so no control of the ended run is called.
    selected = nullptr;
    hovered = nullptr;
    focusVisible = false;
    mouse.reset();
}

}  // namespace host
