#include "host/backend/FontLibrary.h"

#include <SDL2/SDL_ttf.h>

#include "host/core/Log.h"

namespace host {

namespace {

const char* FaceSuffix(bool bold, bool italic) {
    if (bold && italic) return "-BoldItalic.ttf";
    if (bold) return "-Bold.ttf";
    if (italic) return "-Italic.ttf";
    return "-Regular.ttf";
}

}  // namespace

const std::filesystem::path& FontLibrary::DefaultDirectory() {
    static const std::filesystem::path path = "/usr/share/fonts/truetype/andika";
    return path;
}

void FontLibrary::SetDirectory(const std::filesystem::path& dir, const std::string& familyName) {
    CloseAll();
    directory = dir;
    family = familyName;
    reportedMissing = false;
}

bool FontLibrary::EnsureInit() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() == 0) return true;
    Log::Error(std::string("Fonts: cannot start the font renderer: ") + TTF_GetError());
    return false;
}

TTF_Font* FontLibrary::Get(bool bold, bool italic, int pixelSize) {
    if (pixelSize < 1) pixelSize = 1;
    auto key = std::make_tuple(bold, italic, pixelSize);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* font = Open(bold, italic, pixelSize);
    if (font) fonts.emplace(key, font);
    return font;
}

TTF_Font* FontLibrary::Open(bool bold, bool italic, int pixelSize) {
    if (!EnsureInit()) return nullptr;
    auto path = directory / (family + FaceSuffix(bold, italic));
    if (TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize)) return font;
    // A family without this face: let the renderer embolden or slant the regular one.
    TTF_Font* font = TTF_OpenFont((directory / (family + FaceSuffix(false, false))).c_str(), pixelSize);
    if (font) {
        TTF_SetFontStyle(font, (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
    } else if (!reportedMissing) {
        reportedMissing = true;
        Log::Error("Fonts: no font at " + path.string() + ": " + TTF_GetError());
    }
    return font;
}

void FontLibrary::CloseAll() {
    for (auto& [key, font] : fonts) TTF_CloseFont(font);
    fonts.clear();
}

}  // namespace host
