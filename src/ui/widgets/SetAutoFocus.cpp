/*
 * Each enabling starts a routine that clears the old selection one frame later, then offers the
 * control the focus.
 */
#include "ui/widgets/SetAutoFocus.h"

#include "host/core/HostObject.h"
#include "host/ui/InputRouter.h"
#include "host/ui/Selectable.h"

void SetAutoFocus::OnEnable() {
    StartRoutine(_Focus());
}

host::Routine SetAutoFocus::_Focus() {
    co_await host::NextFrame{};
    host::InputRouter::SetSelected(nullptr);
    while (!host::InputRouter::Selected()) {
        if (focus && focus->Object().IsActive() && focus->IsInteractable()) host::InputRouter::SetSelected(focus);
        // Without this wait, a control that cannot take the focus yet would spin the loop within
        // one frame.
        if (!host::InputRouter::Selected()) co_await host::NextFrame{};
    }
}
