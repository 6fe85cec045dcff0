#pragma once

#include "host/core/Event.h"
#include "host/ui/Selectable.h"

namespace host {

// How a hold ended.
enum class HoldEnd {
    Released,         // lifted over the button
    ReleasedOutside,  // lifted elsewhere
    Left,             // the pointer slid off the button
    Cancelled,        // the button went away or became unusable, or a scroll view took the pointer
};

// A press-and-hold button (the record button): onPress when a press starts, onRelease exactly
// once when it ends. A hold ends as soon as the pointer leaves the button, so a finger that
// wanders off never leaves a recording running; coming back onto the button does not start a new
// hold, only a new press does. Space or Enter hold it from the keyboard. While `SetPulse(true)`
// is on and it is not held, it grows and shrinks gently to invite a press.
class HoldButton : public Selectable {
  public:
    static constexpr float PulsePeriod = 1.2f;  // seconds
    static constexpr float PulseGrowth = 0.08f;

    Event<> onPress;
    Event<HoldEnd> onRelease;

    bool IsHeld() const { return held; }
    void SetPulse(bool on);
    bool IsPulsing() const { return pulsing; }

    void OnPointerDown(Vec2 screenPoint) override;
    void OnPointerMove(Vec2 screenPoint, bool over) override;
    void OnPointerUp(Vec2 screenPoint, bool over) override;
    void OnPointerCancel() override;
    bool OnKey(Key key, KeyModifiers modifiers) override;
    void OnKeyUp(Key key) override;

  protected:
    void OnFrame() override;
    void OnDisable() override;

  private:
    void Begin();
    void End(HoldEnd how);
    void SetPulseScale(float scale);

    bool held = false;
    bool pulsing = false;
    float pulseTime = 0;
};

}  // namespace host
