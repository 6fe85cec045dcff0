#include "host/backend/FontMetrics.h"

#include <SDL2/SDL_ttf.h>

#include "host/backend/FontLibrary.h"

namespace host {

int FontMetrics::Width(const std::string& text, bool bold, bool italic, int pixelSize) const {
    TTF_Font* font = FontLibrary::Get(bold, italic, pixelSize);
    int w = 0, h = 0;
    if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return w;
}

int FontMetrics::LineSkip(int pixelSize) const {
    TTF_Font* font = FontLibrary::Get(false, false, pixelSize);
    return font ? TTF_FontLineSkip(font) : pixelSize;
}

}  // namespace host
