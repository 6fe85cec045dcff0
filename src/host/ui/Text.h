#pragma once

#include <string>

#include "host/ui/Graphic.h"
#include "host/ui/TextLayout.h"

namespace host {

enum class FontStyle { Normal, Bold, Italic, BoldItalic };

// A text label. With richText the text may carry <b>, <i> and <color=...> markup; with wrap it
// breaks between words to fit its width.
class Text : public Graphic {
  public:
    std::string text;
    float fontSize = 32;  // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool richText = true;
    float lineSpacing = 1.0f;

    Text() { color = Color::Black(); }
    void Draw(const DrawContext& context) override;
    // Screen x offset (pixels, from the rectangle's left edge) of the caret before byte `index`
    // of the shown text, for single-line labels.
    float CaretOffset(const TextMetrics& metrics, size_t index, float scale, float rectWidth) const;
    int PixelSize(float scale) const;
};

}  // namespace host
