#pragma once

#include <string>
#include <vector>

#include "host/ui/Color.h"
#include "host/ui/Markup.h"
#include "host/ui/TextMetrics.h"

namespace host {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Markup text broken into lines of styled pieces at one pixel size, measured in the backend's
// fonts. Positions are pixels from the block's top-left corner.
class TextLayout {
  public:
    struct Piece {
        std::string text;
        bool bold = false;
        bool italic = false;
        Color color;
        int x = 0;
        int width = 0;
    };
    struct Line {
        std::vector<Piece> pieces;
        int width = 0;
        int y = 0;
    };

    // maxWidth <= 0: no wrapping (lines break only at '\n').
    static TextLayout Build(const TextMetrics& metrics, const std::vector<TextRun>& runs, Color baseColor,
                            int pixelSize, int maxWidth, TextAnchor anchor, float lineSpacing = 1.0f);

    const std::vector<Line>& Lines() const { return lines; }
    int Width() const { return width; }
    int Height() const { return height; }

  private:
    std::vector<Line> lines;
    int width = 0;
    int height = 0;
};

}  // namespace host
