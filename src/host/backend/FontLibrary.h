#pragma once

#include <filesystem>
#include <map>
#include <tuple>

struct _TTF_Font;

namespace host {

// The label fonts: one family (Andika by default, made for beginning readers) in its regular,
// bold, italic and bold-italic faces, opened once per pixel size.
class FontLibrary {
  public:
    static const std::filesystem::path& DefaultDirectory();
    // The folder holding <Family>-Regular.ttf, -Bold.ttf, -Italic.ttf and -BoldItalic.ttf.
    static void SetDirectory(const std::filesystem::path& directory, const std::string& family = "Andika");
    static const std::filesystem::path& Directory() { return directory; }
    // nullptr (and one error line) when no face can be opened.
    static _TTF_Font* Get(bool bold, bool italic, int pixelSize);
    static void CloseAll();

  private:
    static _TTF_Font* Open(bool bold, bool italic, int pixelSize);
    static bool EnsureInit();
    static inline std::filesystem::path directory = DefaultDirectory();
    static inline std::string family = "Andika";
    static inline std::map<std::tuple<bool, bool, int>, _TTF_Font*> fonts;
    static inline bool reportedMissing = false;
};

}  // namespace host
