/*
 * Turns pointer, key and state changes into matched press and release events. All of them pass
 * through Begin and End, where `held` makes a repeated start or a second ending do nothing. The
 * idle pulse advances in OnFrame and stands still during a hold.
 */
#include "host/ui/HoldButton.h"

#include <cmath>
#include <numbers>

#include "host/core/GameClock.h"
#include "host/core/HostObject.h"
#include "host/ui/RectTransform.h"

namespace host {

void HoldButton::Begin() {
    if (held || !IsInteractable()) return;
    held = true;
    SetPulseScale(1);
    onPress.Invoke();
}

void HoldButton::End(HoldEnd how) {
    if (!held) return;
    // Cleared before the event, so a listener that disables the button does not end the hold
    // twice.
    held = false;
    onRelease.Invoke(how);
}

void HoldButton::OnPointerDown(Vec2 screenPoint) {
    Selectable::OnPointerDown(screenPoint);
    Begin();
}

void HoldButton::OnPointerMove(Vec2 screenPoint, bool over) {
    if (!held) return;  // a hold that ended stays ended, and looks it
    Selectable::OnPointerMove(screenPoint, over);
    if (over) return;
    // The base class has to drop its pressed look now, because later moves return early once the
    // hold is over.
    Selectable::OnPointerCancel();
    End(HoldEnd::Left);
}

void HoldButton::OnPointerUp(Vec2 screenPoint, bool over) {
    Selectable::OnPointerUp(screenPoint, over);
    End(over ? HoldEnd::Released : HoldEnd::ReleasedOutside);
}

void HoldButton::OnPointerCancel() {
    Selectable::OnPointerCancel();
    End(HoldEnd::Cancelled);
}

bool HoldButton::OnKey(Key key, KeyModifiers) {
    if (key != Key::Space && key != Key::Return) return false;
    Begin();
    return true;
}

void HoldButton::OnKeyUp(Key key) {
    if (key == Key::Space || key == Key::Return) End(HoldEnd::Released);
}

void HoldButton::SetPulse(bool on) {
    pulsing = on;
    pulseTime = 0;
    if (!on) SetPulseScale(1);
}

void HoldButton::SetPulseScale(float scale) {
    if (auto* rect = Object().GetComponent<RectTransform>()) rect->localScale = {scale, scale};
}

void HoldButton::OnFrame() {
    if (held && !IsInteractable()) End(HoldEnd::Cancelled);
    if (!pulsing || held) return;
    // Game time: a paused clock (an open parent gate) holds the pulse too.
    pulseTime += static_cast<float>(GameClock::DeltaTime());
    // Runs from 0 up to 1 and back: the scale is 1 at 0 s, 1.08 at 0.6 s and 1 again at 1.2 s.
    const float wave = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * pulseTime / PulsePeriod);
    SetPulseScale(1 + PulseGrowth * wave);
}

void HoldButton::OnDisable() {
    End(HoldEnd::Cancelled);
    Selectable::OnDisable();
}

}  // namespace host
