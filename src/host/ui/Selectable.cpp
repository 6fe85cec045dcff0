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
    if (!targetGraphic) targetGraphic = Object().GetComponent<Graphic>();
    RefreshTint();
}

void Selectable::OnDisable() {
    pressed = false;
    InputRouter::Forget(this);
}

void Selectable::SetInteractable(bool value) {
    interactableSelf = value;
    if (!value) pressed = false;
    RefreshTint();
}

bool Selectable::IsInteractable() const {
    return interactableSelf && Group::AllowsInteraction(Object());
}

void Selectable::OnPointerDown(Vec2) {
    pressed = true;
    RefreshTint();
}

void Selectable::OnPointerUp(bool stillOver) {
    const bool click = pressed && stillOver && IsInteractable();
    pressed = false;
    RefreshTint();
    if (click) OnClick();
}

void Selectable::RefreshTint() {
    if (!targetGraphic) return;
    targetGraphic->SetStateTint(!interactableSelf ? disabledTint : pressed ? pressedTint : normalTint);
}

}  // namespace host
