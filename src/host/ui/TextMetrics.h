#pragma once

#include <string>

namespace host {

// How wide a piece of text is and how far apart lines are, in the fonts the backend draws with.
// Layout and caret placement measure through it, so widgets never see the font library.
class TextMetrics {
  public:
    virtual ~TextMetrics() = default;
    // 0 when the text is empty or no font can be opened.
    virtual int Width(const std::string& text, bool bold, bool italic, int pixelSize) const = 0;
    virtual int LineSkip(int pixelSize) const = 0;
    // From the top of a line to its baseline.
    virtual int Ascent(int pixelSize) const = 0;

    // The backend's fonts, for measuring away from drawing (where a click lands in a field's
    // text). The backend installs them; until it does, every text is 0 wide.
    static const TextMetrics& Current();
    static void Install(const TextMetrics* metrics);

  private:
    static inline const TextMetrics* installed = nullptr;
};

}  // namespace host
