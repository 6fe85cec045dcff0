#pragma once

#include <string_view>

#include "host/core/Behaviour.h"
#include "host/ui/Color.h"
#include "host/ui/Geometry.h"
#include "host/ui/Key.h"

namespace host {

class Graphic;
struct DrawContext;

// A control the pointer can press and the keys can reach. `interactable` together with the
// enclosing groups decides whether it reacts. Its target graphic is tinted by what the pointer
// does: hovered, pressed while the pressing pointer is over it (a press that slides off shows
// released, and shows pressed again when it slides back), or disabled.
class Selectable : public Behaviour {
  public:
    Graphic* targetGraphic = nullptr;  // the graphic on the same object unless set
    Color normalTint = Color::White();
    Color highlightedTint{0.9f, 0.9f, 0.9f, 1};
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return interactableSelf; }
    void SetInteractable(bool value);
    bool IsInteractable() const;
    // Held by a pointer that is over it now.
    bool IsPressed() const { return pressed && pointerOver; }
    bool IsHovered() const { return hovered; }

    // Input router calls; the press has already hit this control's rectangle.
    virtual void OnPointerDown(Vec2 screenPoint);
    // The pressing pointer moved; `over`: it is still over this control.
    virtual void OnPointerMove(Vec2 screenPoint, bool over);
    virtual void OnPointerUp(Vec2 screenPoint, bool over);
    // A scroll view took the pointer for a drag, or the control went away: no click follows.
    virtual void OnPointerCancel();
    void SetHovered(bool value);
    virtual void OnClick() {}
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
    // A key while selected; true when the control used it. Enter and Space click.
    virtual bool OnKey(Key key, KeyModifiers modifiers);
    virtual void OnKeyUp(Key) {}
    virtual void OnTextInput(std::string_view) {}
    // The input method's unfinished text (empty when composition ends) and its cursor in characters.
    virtual void OnTextEditing(std::string_view, int) {}
    // Drawn after the whole canvas (a caret, a selection).
    virtual void DrawOverlay(const DrawContext&) {}
    // A focused text field wants the typed text.
    virtual bool WantsText() const { return false; }
    // Keeps a moving pointer (a text selection) instead of handing it to an enclosing scroll view.
    virtual bool WantsDrag() const { return false; }

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void RefreshTint();
    bool IsPointerDown() const { return pressed; }

  private:
    bool interactableSelf = true;
    bool pressed = false;
    bool pointerOver = false;
    bool hovered = false;
};

}  // namespace host
