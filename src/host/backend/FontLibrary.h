#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

struct _TTF_Font;

namespace host {

// The label fonts: one family (Andika by default, made for beginning readers) in its regular,
// bold, italic and bold-italic faces, opened once per pixel size, and fallback families (Noto)
// for the characters it lacks, so a name in another script never shows as empty boxes. Face 0 is
// the family, faces 1 and up the fallbacks in order (Noto, then Droid Sans Fallback for Chinese,
// Japanese and Korean).
class FontLibrary {
  public:
    struct Family {
        std::filesystem::path directory;
        // Files are <name>-Regular.ttf, -Bold.ttf, -Italic.ttf, -BoldItalic.ttf; a name ending in
        // ".ttf" is one file for every style.
        std::string name;
    };

    static const std::filesystem::path& DefaultDirectory();
    // The folder holding <Family>-Regular.ttf, -Bold.ttf, -Italic.ttf and -BoldItalic.ttf.
    static void SetDirectory(const std::filesystem::path& directory, const std::string& family = "Andika");
    static const std::filesystem::path& Directory() { return family.directory; }
    static void SetFallbacks(std::vector<Family> families);
    static std::vector<Family> DefaultFallbacks();
    // nullptr (and one error line) when the family's face cannot be opened; nullptr for a
    // fallback that is not installed.
    static _TTF_Font* Get(bool bold, bool italic, int pixelSize, int face = 0);
    // The first face with a glyph for the character; 0 when none has one (the family's box shows).
    static int FaceFor(char32_t codepoint, bool bold, bool italic, int pixelSize);
    struct Segment {
        int face = 0;
        std::string text;
    };
    // The text cut where the face that can draw it changes.
    static std::vector<Segment> Segments(const std::string& text, bool bold, bool italic, int pixelSize);
    static void CloseAll();

  private:
    static const Family* FamilyOf(int face);
    static _TTF_Font* Open(const Family& family, bool bold, bool italic, int pixelSize, bool reportMissing);
    static bool EnsureInit();
    static inline Family family{DefaultDirectory(), "Andika"};
    static inline std::vector<Family> fallbacks = DefaultFallbacks();
    struct FontCloser {
        void operator()(_TTF_Font* font) const;
    };
    // Owned, so the fonts are closed when the process ends as well.
    static inline std::map<std::tuple<int, bool, bool, int>, std::unique_ptr<_TTF_Font, FontCloser>> fonts;
    static inline bool reportedMissing = false;
};

}  // namespace host
