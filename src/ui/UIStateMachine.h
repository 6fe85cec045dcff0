#pragma once

#include <vector>

#include "host/core/Behaviour.h"

namespace host {
class HostObject;
}
class GameEvent;
class UIState;

// The screens of one canvas as a stack of states: entering a state shows its screen (creating
// it the first time), Back() returns to the state left last, and the back key raises an event.
class UIStateMachine : public host::Behaviour {
  public:
    host::HostObject* targetCanvas = nullptr;  // unset: the machine's own object
    GameEvent* osBackButton = nullptr;
    UIState* startingState = nullptr;

    UIState* ActiveState() const { return activeState; }
    // Logs the transition and enters the state.
    void SetActiveState(UIState* state);
    void TransitionToState(UIState* state);
    void Back();
    void RewindToState(UIState* state);
    host::HostObject& CanvasTransform() const;

    const std::vector<UIState*>& States() const { return states; }
    const std::vector<UIState*>& History() const { return history; }

  protected:
    void OnStart() override;
    void OnFrame() override;
    void OnDisable() override;

  private:
    void Enter(UIState* state);

    UIState* activeState = nullptr;
    std::vector<UIState*> states;
    std::vector<UIState*> history;
};
