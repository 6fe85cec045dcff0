/*
 * Paints smooth-edged lines and dots by working out, for each pixel near a shape, how much of it
 * the shape covers. Line and Dot each hand Cover a bounding box and a function from a pixel's
 * centre to its coverage. Cover clips the box to the picture, limits the coverage to 0..1 and
 * passes what is above zero to Blend, which mixes the colour into the pixel's four bytes.
 */
#include "lesson/progress/ChartPainter.h"

#include <algorithm>
#include <cmath>

#include "host/ui/Picture.h"

namespace {

float DistanceToSegment(host::Vec2 p, host::Vec2 a, host::Vec2 b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    // This is the squared length, which the projection needs as its divisor to give t from 0 to 1
    // along the segment. When both ends meet it is 0, and t stays 0 instead of dividing by it.
    const float length = dx * dx + dy * dy;
    const float t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0f, 1.0f) : 0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

void ChartPainter::Line(host::Vec2 from, host::Vec2 to, float width, host::Color color) {
    const float reach = width / 2 + 1;
    const host::Rect bounds{std::min(from.x, to.x) - reach, std::min(from.y, to.y) - reach,
                            std::fabs(to.x - from.x) + 2 * reach, std::fabs(to.y - from.y) + 2 * reach};
    // With a width of 2, a pixel centre 1 away from the segment gets 1 + 0.5 - 1 = 0.5, so the
    // edge fades over one pixel.
    Cover(bounds, color, [&](host::Vec2 p) { return width / 2 + 0.5f - DistanceToSegment(p, from, to); });
}

void ChartPainter::Dot(host::Vec2 centre, float radius, host::Color color) {
    const float reach = radius + 1;
    Cover({centre.x - reach, centre.y - reach, 2 * reach, 2 * reach}, color,
          [&](host::Vec2 p) { return radius + 0.5f - std::hypot(p.x - centre.x, p.y - centre.y); });
}

template <typename Coverage>
void ChartPainter::Cover(host::Rect bounds, host::Color color, Coverage coverage) {
    const int left = std::max(0, static_cast<int>(std::floor(bounds.x)));
    const int top = std::max(0, static_cast<int>(std::floor(bounds.y)));
    const int right = std::min(picture.Width(), static_cast<int>(std::ceil(bounds.x + bounds.width)));
    const int bottom = std::min(picture.Height(), static_cast<int>(std::ceil(bounds.y + bounds.height)));
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const float covered = std::clamp(coverage(host::Vec2{x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
            if (covered > 0) Blend(x, y, color, covered);
        }
    }
}

// Straight (not premultiplied) alpha, as pictures keep it.
void ChartPainter::Blend(int x, int y, host::Color color, float coverage) {
    uint8_t* pixel = picture.Pixels().data() + (static_cast<size_t>(y) * picture.Width() + x) * 4;
    const float source = color.a * coverage;
    const float below = pixel[3] / 255.0f;
    const float alpha = source + below * (1 - source);
    // Two clear layers leave the pixel as it is, and the division by alpha below never meets 0.
    if (alpha <= 0) return;
    const float channels[3] = {color.r, color.g, color.b};
    for (int c = 0; c < 3; ++c) {
        const float mixed = (channels[c] * source + pixel[c] / 255.0f * below * (1 - source)) / alpha;
        pixel[c] = static_cast<uint8_t>(std::lround(mixed * 255));
    }
    pixel[3] = static_cast<uint8_t>(std::lround(alpha * 255));
}
