#pragma once

#include <optional>

#include "host/ui/Geometry.h"

namespace host {

class Renderer;

// What a widget needs to draw itself: where it lands on screen and how opaque its groups make it.
struct DrawContext {
    Renderer& renderer;
    Rect screenRect;  // pixels, y down
    float scale = 1;  // pixels per canvas unit
    float alpha = 1;  // product of the enclosing groups' alpha
    std::optional<Rect> clip;  // pixels; what the enclosing masks leave visible
};

}  // namespace host
