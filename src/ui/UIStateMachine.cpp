/*
 * Keeps one active state and a history of those left. A forward transition pushes the old state
 * and loads the new one if it has no screen; Back and RewindToState take states off the history
 * and only show them, since their screens were kept when hidden.
 */
#include "ui/UIStateMachine.h"

#include <algorithm>

#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/ui/InputRouter.h"
#include "ui/UIState.h"
#include "variables/GameEvent.h"

void UIStateMachine::SetActiveState(UIState* state) {
    if (state) host::Log::Info("Transitioning to state " + state->Name());
    TransitionToState(state);
}

void UIStateMachine::TransitionToState(UIState* state) {
    if (!state) return;
    // Re-entering would push the state onto the history, and Back would then lead to the same
    // screen.
    if (state == activeState) {
        host::Log::Warning("Attempted to reload active state - " + state->Name());
        return;
    }
    if (activeState) {
        history.push_back(activeState);
        activeState->Hide();
    }
    // Each state is listed once however often it is entered, unlike in the history, where it can
    // repeat.
    if (std::find(states.begin(), states.end(), state) == states.end()) states.push_back(state);
    activeState = state;
    if (!state->ActiveObject()) state->Load(*this);
    state->Show();
}

void UIStateMachine::Back() {
    // The state being left is not pushed, so there is no way forward again through the history.
    if (history.empty() || (activeState && !activeState->CanStepBack())) return;
    if (activeState) activeState->Hide();
    UIState* previous = history.back();
    history.pop_back();
    Enter(previous);
}

// Drops everything down to the latest entry of the state, and that entry too. With history A, B,
// A, C and D active, rewinding to A leaves A, B. Unlike Back, it does not ask CanStepBack.
void UIStateMachine::RewindToState(UIState* state) {
    // Finding the state here also guarantees that the popping loop below stops before the history
    // runs empty.
    if (!state || std::find(history.begin(), history.end(), state) == history.end()) {
        host::Log::Warning("Attempted to rewind to state " + (state ? state->Name() : std::string("(none)")) +
                           "; state has yet to be loaded");
        return;
    }
    if (activeState) activeState->Hide();
    Enter(state);
    while (history.back() != state) history.pop_back();
    history.pop_back();
}

void UIStateMachine::Enter(UIState* state) {
    activeState = state;
    state->Show();
}

host::HostObject& UIStateMachine::CanvasTransform() const {
    return targetCanvas ? *targetCanvas : Object();
}

void UIStateMachine::OnStart() {
    if (startingState) SetActiveState(startingState);
}

void UIStateMachine::OnFrame() {
    // Raised on every frame the key is down, not only the first.
    if (!host::InputRouter::GetKey(host::Key::Escape)) return;
    if (osBackButton) {
        osBackButton->Raise();
    } else {
        host::Log::Warning("Back button event unassigned");
    }
}

void UIStateMachine::OnDisable() {
    for (size_t i = states.size(); i-- > 1;) states[i]->Unload();
}
