#pragma once

#include "host/core/Behaviour.h"
#include "host/ui/Color.h"
#include "host/ui/DrawContext.h"

namespace host {

class RectTransform;

// A drawn widget (picture or label). A raycast target takes pointer presses at its rectangle,
// blocking what lies below it.
class Graphic : public Behaviour {
  public:
    Color color = Color::White();
    bool raycastTarget = true;

    virtual void Draw(const DrawContext& context) = 0;
    // The tint a control adds for its state (pressed, disabled); white for none.
    void SetStateTint(Color tint) { stateTint = tint; }
    Color EffectiveColor(float alpha) const;
    RectTransform& Rect();

  protected:
    void OnCreate() override;

  private:
    Color stateTint = Color::White();
};

}  // namespace host
