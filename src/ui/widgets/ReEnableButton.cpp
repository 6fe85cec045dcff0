/*
 * Disables the button at once and lets a routine enable it after the wait; without a button,
 * nothing starts.
 */
#include "ui/widgets/ReEnableButton.h"

#include "host/ui/Selectable.h"

void ReEnableButton::RenableAfterWait(float wait) {
    if (!button) return;
    button->SetInteractable(false);
    StartRoutine(_RenableAfterWait(wait));
}

host::Routine ReEnableButton::_RenableAfterWait(float wait) {
    co_await host::WaitSeconds{wait};
    button->SetInteractable(true);
}
