/*
 * Turns pointer and key events into clicks and a tint for the target graphic. A press sets two
 * flags, held and over the control; moves change only the second, and a release clicks when both
 * hold. Each change of state calls RefreshTint, which works the tint out afresh from the flags.
 */
#include "host/ui/Selectable.h"

#include "host/core/HostObject.h"
#include "host/ui/Graphic.h"
#include "host/ui/Group.h"
#include "host/ui/InputRouter.h"

namespace host {

void Selectable::OnCreate() {
    if (!targetGraphic) targetGraphic = Object().GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    // Looks again for a graphic that was added after OnCreate ran.
    if (!targetGraphic) targetGraphic = Object().GetComponent<Graphic>();
    RefreshTint();
}

void Selectable::OnDisable() {
    // The tint is not refreshed here; OnEnable does that when the control returns.
    pressed = pointerOver = hovered = false;
    InputRouter::Forget(this);
}

void Selectable::SetInteractable(bool value) {
    interactableSelf = value;
    // A control switched off while held must not click on release.
    if (!value) pressed = false;
    RefreshTint();
}

bool Selectable::IsInteractable() const {
    return interactableSelf && Group::AllowsInteraction(Object());
}

void Selectable::OnPointerDown(Vec2) {
    pressed = pointerOver = true;
    RefreshTint();
}

void Selectable::OnPointerMove(Vec2, bool over) {
    if (pointerOver == over) return;
    pointerOver = over;
    RefreshTint();
}

void Selectable::OnPointerUp(Vec2, bool over) {
    // Decided before the flags are cleared, and asks the groups again because they may have
    // changed during the press.
    const bool click = pressed && over && IsInteractable();
    pressed = pointerOver = false;
    RefreshTint();
    // Comes last, so the handler already finds the control released.
    if (click) OnClick();
}

void Selectable::OnPointerCancel() {
    pressed = pointerOver = false;
    RefreshTint();
}

void Selectable::SetHovered(bool value) {
    if (hovered == value) return;
    hovered = value;
    RefreshTint();
}

bool Selectable::OnKey(Key key, KeyModifiers) {
    if ((key != Key::Return && key != Key::Space) || !IsInteractable()) return false;
    OnClick();
    return true;
}

void Selectable::RefreshTint() {
    if (!targetGraphic) return;
    // The order matters: disabled beats pressed, and a held control whose pointer slid off shows
    // normal even when hovered.
    const Color tint = !interactableSelf        ? disabledTint
                       : pressed && pointerOver ? pressedTint
                       : hovered && !pressed    ? highlightedTint
                                                : normalTint;
    targetGraphic->SetStateTint(tint);
}

}  // namespace host
