#include "host/ui/TouchTarget.h"

#include <algorithm>

#include "host/core/HostObject.h"
#include "host/ui/LayoutElement.h"
#include "host/ui/UiSystem.h"
#include "host/util/DeviceInfo.h"

namespace host {

namespace {

constexpr float kMillimetresPerInch = 25.4f;
constexpr float kDefaultDpi = 96;  // what a display that reports nothing is taken to have

}  // namespace

float TouchTarget::PixelsPerMillimetre() {
    const float dpi = DeviceInfo::Dpi();
    return (dpi > 0 ? dpi : kDefaultDpi) / kMillimetresPerInch;
}

void TouchTarget::Apply(HostObject& control) {
    auto* element = control.GetComponent<LayoutElement>();
    if (!element) element = &control.AddComponent<LayoutElement>();
    element->minMillimetres = std::max(element->minMillimetres, MinimumMillimetres);
}

bool TouchTarget::IsLargeEnough(const HostObject& control) {
    const Rect rect = UiSystem::ScreenRect(control);
    // Half a pixel of rounding is not a smaller finger.
    const float minimum = MinimumPixels() - 0.5f;
    return rect.width >= minimum && rect.height >= minimum;
}

}  // namespace host
