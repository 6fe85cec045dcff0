/*
 * Measures text by cutting it into segments per font face and adding up their widths; line height
 * and ascent come from the regular face alone.
 */
#include "host/backend/FontMetrics.h"

#include <SDL2/SDL_ttf.h>

#include "host/backend/FontLibrary.h"

namespace host {

void FontMetrics::InstallShared() {
    static const FontMetrics shared;
    TextMetrics::Install(&shared);
}

int FontMetrics::Width(const std::string& text, bool bold, bool italic, int pixelSize) const {
    int width = 0;
    for (const auto& segment : FontLibrary::Segments(text, bold, italic, pixelSize)) {
        TTF_Font* font = FontLibrary::Get(bold, italic, pixelSize, segment.face);
        int w = 0, h = 0;
        // A segment whose font is missing or cannot be measured adds no width.
        if (font && TTF_SizeUTF8(font, segment.text.c_str(), &w, &h) == 0) width += w;
    }
    return width;
}

int FontMetrics::LineSkip(int pixelSize) const {
    TTF_Font* font = FontLibrary::Get(false, false, pixelSize);
    // Without a font the pixel size stands in, so lines still get a height.
    return font ? TTF_FontLineSkip(font) : pixelSize;
}

int FontMetrics::Ascent(int pixelSize) const {
    TTF_Font* font = FontLibrary::Get(false, false, pixelSize);
    return font ? TTF_FontAscent(font) : pixelSize;
}

}  // namespace host
