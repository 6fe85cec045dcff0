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
    request.bold = IsBold();
    request.italic = IsItalic();
    request.pixelSize = PixelSize(context.scale);
    request.maxWidth = wrap ? std::max(1, static_cast<int>(context.screenRect.width)) : 0;
    request.anchor = alignment;
    request.lineSpacing = lineSpacing;
    context.renderer.DrawText(request, context.screenRect, tint.a * context.alpha);
}

float Text::Width(const std::string& shown, float scale) const {
    return static_cast<float>(TextMetrics::Current().Width(shown, IsBold(), IsItalic(), PixelSize(scale)));
}

}  // namespace host
