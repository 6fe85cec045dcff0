#pragma once

#include <string_view>

#include "host/core/Behaviour.h"
#include "host/ui/Color.h"
#include "host/ui/Geometry.h"
#include "host/ui/Key.h"

namespace host {

class Graphic;
struct DrawContext;

// A control the pointer can press and the input router can select. `interactable` together
// with the enclosing groups decides whether it reacts; the target graphic is tinted by state.
class Selectable : public Behaviour {
  public:
    Graphic* targetGraphic = nullptr;  // the graphic on the same object unless set
    Color normalTint = Color::White();
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return interactableSelf; }
    void SetInteractable(bool value);
    bool IsInteractable() const;
    bool IsPressed() const { return pressed; }

    // Input router calls; the press has already hit this control's rectangle.
    virtual void OnPointerDown(Vec2 screenPoint);
    virtual void OnPointerUp(bool stillOver);
    virtual void OnClick() {}
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
    virtual void OnKey(Key) {}
    virtual void OnTextInput(std::string_view) {}
    // Drawn after the whole canvas (a caret, an open list).
    virtual void DrawOverlay(const DrawContext&) {}
    // A focused text field wants the typed text.
    virtual bool WantsText() const { return false; }
    // The press after InputRouter::SetCapture(this), wherever it lands.
    virtual void OnCapturedPress(Vec2) {}

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void RefreshTint();

  private:
    bool interactableSelf = true;
    bool pressed = false;
};

}  // namespace host
