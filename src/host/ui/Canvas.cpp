#include "host/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "host/core/HostObject.h"

namespace host {

float Canvas::Scale() const {
    // Blending in log space keeps a window twice as wide and half as tall at scale 1.
    const float wr = std::log2(screenWidth / referenceResolution.x);
    const float hr = std::log2(screenHeight / referenceResolution.y);
    if (screenMatchMode == ScreenMatchMode::Expand) return std::exp2(std::min(wr, hr));
    return std::exp2(wr + (hr - wr) * matchWidthOrHeight);
}

Rect Canvas::RootRect() const {
    const float scale = Scale();
    return {0, 0, screenWidth / scale, screenHeight / scale};
}

bool Canvas::IsRoot() const {
    for (const HostObject* p = Object().Parent(); p; p = p->Parent()) {
        if (p->GetComponent<Canvas>()) return false;
    }
    return true;
}

void Canvas::SetScreenSize(int width, int height) {
    screenWidth = width > 0 ? width : 1;
    screenHeight = height > 0 ? height : 1;
}

}  // namespace host
