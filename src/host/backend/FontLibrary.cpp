/*
 * Opens fonts through SDL_ttf on demand and caches them for the whole process by face, style and
 * pixel size. Segments asks FaceFor about each character, FaceFor tries the faces in order through
 * Get, and Get calls Open when the cache has no entry. Changing the family or the fallbacks
 * empties the cache, since the face numbers in its keys refer to the current lists. The cache owns
 * the fonts, so pointers from Get are invalid after that or after CloseAll.
 */
#include "host/backend/FontLibrary.h"

#include <SDL2/SDL_ttf.h>

#include "host/core/Log.h"
#include "host/ui/Utf8.h"

namespace host {

namespace {

const char* FaceSuffix(bool bold, bool italic) {
    if (bold && italic) return "-BoldItalic.ttf";
    if (bold) return "-Bold.ttf";
    if (italic) return "-Italic.ttf";
    return "-Regular.ttf";
}

// The file of one style of a family; a single-file family has it for every style.
std::filesystem::path FaceFile(const FontLibrary::Family& family, bool bold, bool italic) {
    if (family.name.ends_with(".ttf")) return family.directory / family.name;
    return family.directory / (family.name + FaceSuffix(bold, italic));
}

}  // namespace

// The path is a local static because the class's own static members call this during their
// initialisation; it is built on first use.
const std::filesystem::path& FontLibrary::DefaultDirectory() {
    static const std::filesystem::path path = "/usr/share/fonts/truetype/andika";
    return path;
}

std::vector<FontLibrary::Family> FontLibrary::DefaultFallbacks() {
    // Noto Sans first (the Latin, Greek and Cyrillic Andika misses, with its own bold and italic),
    // then the scripts and symbols a family's names and messages may bring.
    const std::filesystem::path noto = "/usr/share/fonts/truetype/noto";
    std::vector<Family> list;
    // The order is the search order and sets the face numbers: NotoSans becomes face 1 and the
    // Droid file added last becomes face 13.
    for (const char* name : {"NotoSans", "NotoSansSymbols", "NotoSansSymbols2", "NotoSansMath", "NotoSansArabic",
                             "NotoSansHebrew", "NotoSansDevanagari", "NotoSansBengali", "NotoSansThai",
                             "NotoSansArmenian", "NotoSansGeorgian", "NotoSansEthiopic"}) {
        list.push_back({noto, name});
    }
    list.push_back({"/usr/share/fonts/truetype/droid", "DroidSansFallbackFull.ttf"});
    return list;
}

void FontLibrary::SetDirectory(const std::filesystem::path& dir, const std::string& familyName) {
    CloseAll();
    family = {dir, familyName};
    // Lets a missing font in the new folder be logged again, once.
    reportedMissing = false;
}

void FontLibrary::SetFallbacks(std::vector<Family> families) {
    CloseAll();
    fallbacks = std::move(families);
}

bool FontLibrary::EnsureInit() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() == 0) return true;
    Log::Error(std::string("Fonts: cannot start the font renderer: ") + TTF_GetError());
    return false;
}

// Face n above 0 is entry n - 1 of the fallbacks; a number outside the list gives nullptr.
const FontLibrary::Family* FontLibrary::FamilyOf(int face) {
    if (face == 0) return &family;
    return face > 0 && face <= static_cast<int>(fallbacks.size()) ? &fallbacks[face - 1] : nullptr;
}

TTF_Font* FontLibrary::Get(bool bold, bool italic, int pixelSize, int face) {
    // Raised before the key is built, so sizes 0 and -3 share the entry of size 1.
    if (pixelSize < 1) pixelSize = 1;
    auto key = std::make_tuple(face, bold, italic, pixelSize);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second.get();
    const Family* chosen = FamilyOf(face);
    // Only the family itself may log a failure. Its failure is not cached either, so the next Get
    // tries the file again.
    TTF_Font* font = chosen ? Open(*chosen, bold, italic, pixelSize, face == 0) : nullptr;
    // A fallback that is not installed is remembered as absent, so it is looked for once.
    if (font || face > 0) fonts.emplace(key, font);
    return font;
}

// Each face is asked in the requested style and size, which may open fonts as a side effect; faces
// that cannot be opened are passed over.
int FontLibrary::FaceFor(char32_t codepoint, bool bold, bool italic, int pixelSize) {
    for (int face = 0; face <= static_cast<int>(fallbacks.size()); ++face) {
        TTF_Font* font = Get(bold, italic, pixelSize, face);
        if (font && TTF_GlyphIsProvided32(font, codepoint)) return face;
    }
    return 0;
}

std::vector<FontLibrary::Segment> FontLibrary::Segments(const std::string& text, bool bold, bool italic,
                                                        int pixelSize) {
    std::vector<Segment> segments;
    // Decode moves i past the character it reads, and the loop relies on that to end. The bytes
    // between the old and new i are copied unchanged.
    for (size_t i = 0; i < text.size();) {
        const size_t from = i;
        const int face = FaceFor(Utf8::Decode(text, i), bold, italic, pixelSize);
        // Neighbours with the same face share a segment: two characters of face 0, one of face 5
        // and one of face 0 make three segments.
        if (segments.empty() || segments.back().face != face) segments.push_back({face, ""});
        segments.back().text.append(text, from, i - from);
    }
    return segments;
}

TTF_Font* FontLibrary::Open(const Family& from, bool bold, bool italic, int pixelSize, bool reportMissing) {
    if (!EnsureInit()) return nullptr;
    const auto path = FaceFile(from, bold, italic), regular = FaceFile(from, false, false);
    // The paths are equal for the regular style and for single-file families, where a first
    // attempt would only repeat the one below.
    if (path != regular) {
        if (TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize)) return font;
    }
    // A family without this face, or one file for all: the renderer emboldens or slants the regular one.
    TTF_Font* font = TTF_OpenFont(regular.c_str(), pixelSize);
    if (font) {
        // Styles are set only on the regular file. A real bold or italic file has returned above,
        // as styling it again would embolden or slant it twice.
        TTF_SetFontStyle(font, (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
    } else if (reportMissing && !reportedMissing) {
        reportedMissing = true;
        Log::Error("Fonts: no font at " + path.string() + ": " + TTF_GetError());
    }
    return font;
}

// Not called for fallbacks cached as absent, since unique_ptr skips its deleter on null.
void FontLibrary::FontCloser::operator()(TTF_Font* font) const {
    TTF_CloseFont(font);
}

void FontLibrary::CloseAll() {
    fonts.clear();
}

}  // namespace host
