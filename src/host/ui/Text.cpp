/*
 * Turns a label's fields into a request in screen pixels and hands it to the renderer, the outline
 * copies first so that the letters land on top. Drawing and width measurement share one rounded
 * pixel size and the same style flags, so a measured width belongs to the font that is drawn.
 */
#include "host/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "host/ui/Renderer.h"

namespace host {

// Whole pixels, at least 1: size 32 at scale 0.01 is 0.32, which rounds to 0 and becomes 1.
int Text::PixelSize(float scale) const {
    return std::max(1, static_cast<int>(std::lround(fontSize * scale)));
}

void Text::Draw(const DrawContext& context) {
    if (text.empty()) return;
    const Color tint = EffectiveColor(1.0f);
    TextRequest request;
    request.text = text;
    request.richText = richText;
    request.color = tint.WithAlpha(1.0f);
    request.bold = IsBold();
    request.italic = IsItalic();
    request.pixelSize = PixelSize(context.scale);
    // 0 means no wrapping, so a wrapped label in a rectangle narrower than a pixel asks for 1
    // instead.
    request.maxWidth = wrap ? std::max(1, static_cast<int>(context.screenRect.width)) : 0;
    request.anchor = alignment;
    request.lineSpacing = lineSpacing;
    const float alpha = tint.a * context.alpha;
    if (outlineWidth > 0) DrawOutline(context, request, alpha);
    context.renderer.DrawText(request, context.screenRect, alpha);
}

// The letters drawn in the outline's colour eight times around their place, under the text.
void Text::DrawOutline(const DrawContext& context, TextRequest request, float alpha) const {
    // The request is this method's own copy, so recolouring it leaves the caller's letters alone.
    request.color = outlineColor.WithAlpha(1.0f);
    const float width = std::max(1.0f, outlineWidth * context.scale);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            host::Rect moved = context.screenRect;
            moved.x += static_cast<float>(dx) * width;
            moved.y += static_cast<float>(dy) * width;
            context.renderer.DrawText(request, moved, alpha * outlineColor.a);
        }
    }
}

float Text::Width(const std::string& shown, float scale) const {
    return static_cast<float>(TextMetrics::Current().Width(shown, IsBold(), IsItalic(), PixelSize(scale)));
}

}  // namespace host
