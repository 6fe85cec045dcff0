#include "host/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "host/ui/Renderer.h"

namespace host {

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
    request.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldItalic;
    request.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldItalic;
    request.pixelSize = PixelSize(context.scale);
    request.maxWidth = wrap ? std::max(1, static_cast<int>(context.screenRect.width)) : 0;
    request.anchor = alignment;
    request.lineSpacing = lineSpacing;
    context.renderer.DrawText(request, context.screenRect, tint.a * context.alpha);
}

float Text::CaretOffset(const TextMetrics& metrics, size_t index, float scale, float rectWidth) const {
    const bool bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldItalic;
    const bool italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldItalic;
    const int pixelSize = PixelSize(scale);
    const int before = metrics.Width(text.substr(0, std::min(index, text.size())), bold, italic, pixelSize);
    const int total = metrics.Width(text, bold, italic, pixelSize);
    const int column = static_cast<int>(alignment) % 3;
    return (rectWidth - total) * (column / 2.0f) + before;
}

}  // namespace host
