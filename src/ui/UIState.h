#pragma once

#include <functional>
#include <string>

namespace host {
class HostObject;
}
class UIStateMachine;
class UIStateTransitioner;

// One screen of a state machine, shared by every machine that uses it. The template creates the
// screen under the machine's canvas the first time the state is entered.
class UIState {
  public:
    using Template = std::function<host::HostObject&(host::HostObject& parent)>;

    explicit UIState(std::string name, Template screenTemplate = {}, bool renderAboveLastState = true,
                     bool canStepBack = true);
    ~UIState();
    UIState(const UIState&) = delete;
    UIState& operator=(const UIState&) = delete;

    const std::string& Name() const { return name; }
    bool CanStepBack() const { return canStepBack; }
    // The created screen while loaded; nullptr once unloaded or destroyed with its scene.
    host::HostObject* ActiveObject() const { return activeObject; }
    UIStateTransitioner* StateTransitioner() const { return stateTransitioner; }

    void Load(UIStateMachine& machine);
    void Show();
    void Hide();
    void Unload();

    Template screenTemplate;
    bool renderAboveLastState = true;
    bool canStepBack = true;

  private:
    friend class UIStateScreenLink;
    void ScreenDestroyed();

    std::string name;
    host::HostObject* activeObject = nullptr;
    UIStateTransitioner* stateTransitioner = nullptr;
    class UIStateScreenLink* link = nullptr;
};
