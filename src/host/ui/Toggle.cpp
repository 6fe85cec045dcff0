/*
 * Keeps the checkmark's active state in step with the flag; listeners hear only of real changes
 * made through SetIsOn, after the checkmark is updated.
 */
#include "host/ui/Toggle.h"

#include "host/core/HostObject.h"

namespace host {

void Toggle::SetIsOn(bool value) {
    if (value == isOn) return;
    SetIsOnWithoutNotify(value);
    onValueChanged.Invoke(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn = value;
    if (checkmark) checkmark->SetActive(isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (checkmark) checkmark->SetActive(isOn);
}

}  // namespace host
