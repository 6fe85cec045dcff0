#pragma once

#include <optional>

#include "host/ui/Geometry.h"

namespace host {

// An affine map of screen space (pixels, y down): x' = a·x + c·y + tx, y' = b·x + d·y + ty.
// Widgets scaled or rotated about their pivot compose these from the canvas down.
struct Transform2D {
    float a = 1;
    float b = 0;
    float c = 0;
    float d = 1;
    float tx = 0;
    float ty = 0;

    // Scales, then turns counter-clockwise as seen on screen, both about `point`.
    static Transform2D AboutPoint(Vec2 point, Vec2 scale, float degrees);

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This map applied after `inner`.
    Transform2D operator*(const Transform2D& inner) const;
    std::optional<Transform2D> Inverse() const;

    bool IsIdentity() const { return IsTranslation() && tx == 0 && ty == 0; }
    bool IsTranslation() const { return a == 1 && b == 0 && c == 0 && d == 1; }
    // The nearest rotation and axis scale (any shear left out), as a renderer can draw it: the
    // angle is clockwise in degrees, a negative scaleY means mirrored vertically.
    float ClockwiseDegrees() const;
    float ScaleX() const;
    float ScaleY() const;
    // The axis-aligned bounds of a rectangle after the map.
    Rect Bounds(const Rect& r) const;
};

}  // namespace host
