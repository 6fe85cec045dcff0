#include "host/ui/Text.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "host/ui/FontLibrary.h"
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

float Text::CaretOffset(size_t index, float scale, float rectWidth) const {
    const bool bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldItalic;
    const bool italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldItalic;
    TTF_Font* font = FontLibrary::Get(bold, italic, PixelSize(scale));
    if (!font) return 0;
    int before = 0, total = 0, h = 0;
    std::string prefix = text.substr(0, std::min(index, text.size()));
    if (!prefix.empty()) TTF_SizeUTF8(font, prefix.c_str(), &before, &h);
    if (!text.empty()) TTF_SizeUTF8(font, text.c_str(), &total, &h);
    const int column = static_cast<int>(alignment) % 3;
    return (rectWidth - total) * (column / 2.0f) + before;
}

}  // namespace host
