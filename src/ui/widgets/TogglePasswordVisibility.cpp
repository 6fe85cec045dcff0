/*
 * Turns the switch's state into the field's content type; with either object unset, nothing
 * happens.
 */
#include "ui/widgets/TogglePasswordVisibility.h"

#include "host/ui/InputField.h"
#include "host/ui/Toggle.h"

void TogglePasswordVisibility::SetVisible() {
    if (!passwordField || !toggle) return;
    passwordField->contentType = toggle->IsOn() ? host::ContentType::Standard : host::ContentType::Password;
    passwordField->ForceLabelUpdate();
}
