#include "host/ui/InputRouter.h"

#include <utility>

#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/ui/Graphic.h"
#include "host/ui/Selectable.h"
#include "host/ui/UiSystem.h"

namespace host {

// Events arrive between frames and belong to the frame that runs next.
long InputRouter::EventFrame() {
    return GameClock::FrameCount() + 1;
}

Selectable* InputRouter::HandlerAt(Vec2 screenPoint) {
    Graphic* hit = UiSystem::HitTest(screenPoint);
    // A press goes to the nearest control at or above the graphic it hit.
    for (HostObject* o = hit ? &hit->Object() : nullptr; o; o = o->Parent()) {
        if (auto* selectable = o->GetComponent<Selectable>(); selectable && selectable->IsEnabled()) return selectable;
    }
    return nullptr;
}

void InputRouter::PointerDown(int id, Vec2 screenPoint) {
    Pointer& pointer = pointers[id];
    pointer = Pointer{screenPoint, screenPoint, EventFrame(), -1, -1, nullptr};
    if (Selectable* capturing = std::exchange(capture, nullptr)) {
        capturing->OnCapturedPress(screenPoint);
        return;
    }
    Selectable* handler = HandlerAt(screenPoint);
    const bool usable = handler && handler->IsInteractable();
    SetSelected(usable ? handler : nullptr);
    if (!usable) return;
    pointer.pressed = handler;
    handler->OnPointerDown(screenPoint);
}

void InputRouter::PointerMove(int id, Vec2 screenPoint) {
    auto it = pointers.find(id);
    if (it == pointers.end() || it->second.upFrame >= 0) return;
    it->second.position = screenPoint;
    it->second.movedFrame = EventFrame();
}

void InputRouter::PointerUp(int id, Vec2 screenPoint) {
    auto it = pointers.find(id);
    if (it == pointers.end() || it->second.upFrame >= 0) return;
    Pointer& pointer = it->second;
    pointer.position = screenPoint;
    pointer.upFrame = EventFrame();
    if (Selectable* pressed = std::exchange(pointer.pressed, nullptr)) {
        pressed->OnPointerUp(HandlerAt(screenPoint) == pressed);
    }
}

void InputRouter::KeyDown(Key key) {
    KeyState& state = keys[key];
    if (!state.held) state.downFrame = EventFrame();  // key repeat is not a new press
    state.held = true;
    if (selected) selected->OnKey(key);
}

void InputRouter::KeyUp(Key key) {
    KeyState& state = keys[key];
    if (!state.held) return;
    state.held = false;
    state.upFrame = EventFrame();
}

void InputRouter::TextInput(std::string_view utf8) {
    if (selected) selected->OnTextInput(utf8);
}

bool InputRouter::GetKey(Key key) {
    auto it = keys.find(key);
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
        TouchPhase phase = p.upFrame == frame      ? TouchPhase::Ended
                           : p.downFrame == frame  ? TouchPhase::Began
                           : p.movedFrame == frame ? TouchPhase::Moved
                                                   : TouchPhase::Stationary;
        if (p.downFrame <= frame) touches.push_back({it->first, p.position, phase});
        ++it;
    }
    return touches;
}

void InputRouter::SetSelected(Selectable* selectable) {
    if (selectable == selected) return;
    Selectable* previous = std::exchange(selected, selectable);
    if (previous) previous->OnDeselect();
    if (selected) selected->OnSelect();
}

bool InputRouter::WantsTextInput() {
    return selected && selected->WantsText();
}

void InputRouter::Forget(const Selectable* selectable) {
    if (selected == selectable) SetSelected(nullptr);
    if (capture == selectable) capture = nullptr;
    for (auto& [id, pointer] : pointers) {
        if (pointer.pressed == selectable) pointer.pressed = nullptr;
    }
}

void InputRouter::Reset() {
    keys.clear();
    pointers.clear();
    selected = nullptr;
    capture = nullptr;
}

}  // namespace host
