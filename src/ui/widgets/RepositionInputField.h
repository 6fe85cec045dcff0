#pragma once

#include "host/core/Event.h"
#include "host/core/ScriptOrder.h"
#include "host/ui/Geometry.h"

namespace host {
class InputField;
class RectTransform;
}  // namespace host

// Keeps a panel with a text field above the on-screen keyboard: while the field has the focus and
// the keyboard covers part of the screen, the panel is moved up to sit `padding` above it, and it
// goes back when the field loses the focus. It runs after every other behaviour of the frame, so it
// sees the focus the frame ended with. The panel's pivot should be at its top.
class RepositionInputField : public host::ScriptOrder<1000> {
  public:
    host::InputField* focusObject = nullptr;
    host::RectTransform* objectToMove = nullptr;
    float padding = 0;
    host::Event<> OnPanelMoved;
    host::Event<> OnPanelRestored;
    bool repositioned = false;
    host::Vec2 originalPosition{};
    float panelHeightOriginal = 0;
    float currentKeyboardHeightRatio = 0;

    // The share of the screen's height the on-screen keyboard covers (0 when none is shown; a
    // desktop has none).
    static float KeyboardHeightRatio();

  protected:
    void OnStart() override;
    void OnFrame() override;

  private:
    void Move(float ratio);
    void Restore();
};
