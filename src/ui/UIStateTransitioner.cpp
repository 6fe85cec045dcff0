/*
 * Forwards requests from a screen's controls to the state machine that UIState::Load assigned.
 * Until then, LoadState warns and does nothing, while RewindToState does nothing silently.
 */
#include "ui/UIStateTransitioner.h"

#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "ui/UIStateMachine.h"

void UIStateTransitioner::LoadState(UIState* target) {
    if (!stateMachine) {
        host::Log::Warning("UI state transitioner: " + Object().Name() + " has no state machine");
        return;
    }
    stateMachine->SetActiveState(target);
}

void UIStateTransitioner::RewindToState(UIState* target) {
    if (stateMachine) stateMachine->RewindToState(target);
}

void UIStateTransitioner::DisableSelf() {
    Object().SetActive(false);
}
