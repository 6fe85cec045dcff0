/*
 * Creates, shows, hides and destroys one screen, raising the matching transitioner event at each
 * step. The screen, its transitioner and its link are set together in Load and cleared together in
 * ScreenDestroyed, so a non-null screen implies a non-null link.
 */
#include "ui/UIState.h"

#include "host/core/HostObject.h"
#include "ui/UIStateMachine.h"
#include "ui/UIStateScreenLink.h"
#include "ui/UIStateTransitioner.h"

UIState::UIState(std::string name, Template screenTemplate, bool renderAboveLastState, bool canStepBack)
    : screenTemplate(std::move(screenTemplate)),
      renderAboveLastState(renderAboveLastState),
      canStepBack(canStepBack),
      name(std::move(name)) {}

UIState::~UIState() {
    // The screen may outlive the state; its link must not call back into a dead one.
    if (link) link->state = nullptr;
}

void UIState::Load(UIStateMachine& machine) {
    if (!screenTemplate) return;
    if (!activeObject) {
        activeObject = &screenTemplate(machine.CanvasTransform());
        stateTransitioner = activeObject->GetComponent<UIStateTransitioner>();
        link = &activeObject->AddComponent<UIStateScreenLink>();
        link->state = this;
    }
    // The machine is set before OnLoad is raised, so listeners can already ask for another state.
    if (stateTransitioner) {
        stateTransitioner->stateMachine = &machine;
        stateTransitioner->OnLoad.Invoke();
    }
}

void UIState::Show() {
    if (!activeObject) return;
    activeObject->SetActive(true);
    // The largest index asks for the place after all siblings, 0 for the place before them.
    activeObject->SetSiblingIndex(renderAboveLastState ? static_cast<size_t>(-1) : 0);
    if (stateTransitioner) stateTransitioner->OnShow.Invoke();
}

void UIState::Hide() {
    if (activeObject && stateTransitioner) stateTransitioner->OnHide.Invoke();
}

void UIState::Unload() {
    if (!activeObject) return;
    if (stateTransitioner) stateTransitioner->OnUnload.Invoke();
    // Cut first, so the old screen's later destruction cannot clear pointers that by then may
    // belong to a new screen.
    link->state = nullptr;
    host::HostObject::Destroy(*activeObject);
    ScreenDestroyed();
}

void UIState::ScreenDestroyed() {
    activeObject = nullptr;
    stateTransitioner = nullptr;
    link = nullptr;
}
