#pragma once

namespace host {

class HostObject;

// Children press with a whole fingertip: every control they use is at least 9 mm across on the
// device's own screen, whatever the window's size or the canvas's scale.
class TouchTarget {
  public:
    static constexpr float MinimumMillimetres = 9;

    // Screen pixels per millimetre at the device's dots per inch.
    static float PixelsPerMillimetre();
    static float MinimumPixels() { return MinimumMillimetres * PixelsPerMillimetre(); }
    // Keeps `control` at least the minimum in both directions (through its LayoutElement).
    static void Apply(HostObject& control);
    // Whether the control's rectangle on screen is at least the minimum in both directions.
    static bool IsLargeEnough(const HostObject& control);
};

}  // namespace host
