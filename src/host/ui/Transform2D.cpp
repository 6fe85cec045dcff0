/*
 * Builds, combines and inverts affine maps and reads angle, scale and bounds back from them. The
 * formulas share one layout: (a, b) is the image of the x unit and (c, d) that of the y unit.
 */
#include "host/ui/Transform2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace host {

namespace {

constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

}  // namespace

// At 90 degrees and scale 1, (a, b) is (0, -1): the x unit points up on screen.
Transform2D Transform2D::AboutPoint(Vec2 point, Vec2 scale, float degrees) {
    // Counter-clockwise on a y-down screen is a negative angle in the usual formulas.
    const float cs = std::cos(degrees * kRadiansPerDegree), sn = std::sin(degrees * kRadiansPerDegree);
    Transform2D m;
    m.a = cs * scale.x;
    m.b = -sn * scale.x;
    m.c = sn * scale.y;
    m.d = cs * scale.y;
    // The offset is whatever brings `point` back onto itself.
    m.tx = point.x - (m.a * point.x + m.c * point.y);
    m.ty = point.y - (m.b * point.x + m.d * point.y);
    return m;
}

Transform2D Transform2D::operator*(const Transform2D& inner) const {
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,        a * inner.c + c * inner.d,
            b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
}

std::optional<Transform2D> Transform2D::Inverse() const {
    const float det = a * d - b * c;
    // A map that flattens the plane, such as a scale of 0, cannot be undone.
    if (std::fabs(det) < 1e-12f) return std::nullopt;
    Transform2D m{d / det, -b / det, -c / det, a / det, 0, 0};
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    return m;
}

float Transform2D::ClockwiseDegrees() const {
    return std::atan2(b, a) / kRadiansPerDegree;
}

float Transform2D::ScaleX() const {
    return std::hypot(a, b);
}

// The determinant divided by the x scale keeps the sign of a mirroring: a = 2, d = -3 with b = c =
// 0 gives -6 / 2 = -3.
float Transform2D::ScaleY() const {
    const float sx = ScaleX();
    return sx > 0 ? (a * d - b * c) / sx : 0;
}

// Takes in all four corners, since a turn can make any of them the outermost.
Rect Transform2D::Bounds(const Rect& r) const {
    const Vec2 corners[4] = {Apply({r.x, r.y}), Apply({r.x + r.width, r.y}), Apply({r.x, r.y + r.height}),
                             Apply({r.x + r.width, r.y + r.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace host
