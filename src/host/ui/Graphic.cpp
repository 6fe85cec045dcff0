/*
 * Adds a RectTransform on creation if the object lacks one, which lets Rect() dereference it
 * unchecked, and multiplies colour, state tint and alpha channel by channel.
 */
#include "host/ui/Graphic.h"

#include "host/core/HostObject.h"
#include "host/ui/RectTransform.h"

namespace host {

void Graphic::OnCreate() {
    if (!Object().GetComponent<RectTransform>()) Object().AddComponent<RectTransform>();
}

Color Graphic::EffectiveColor(float alpha) const {
    return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b, color.a * stateTint.a * alpha};
}

RectTransform& Graphic::Rect() {
    return *Object().GetComponent<RectTransform>();
}

}  // namespace host
