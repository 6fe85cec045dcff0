#pragma once

#include <string>
#include <vector>

#include "host/ui/Graphic.h"
#include "host/ui/TextLayout.h"

namespace host {

struct TextRequest;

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
    // A rim of `outlineWidth` canvas units in `outlineColor` around the letters (0: none), so a
    // light label still reads on a busy or bright picture.
    float outlineWidth = 0;
    Color outlineColor = Color::Black();
    // A label that does not wrap is drawn smaller when its lines would not fit its box (their width,
    // and the height of the font's lines), so its letters never leave it.
    bool shrinkToFit = false;
    // A bar under the letters of each line, in the text's colour.
    bool underline = false;
    // With wrap off: text too long for the label's width is cut and ends in "…", so it never runs
    // over its neighbours (a child's name on its row).
    bool ellipsis = false;

    Text() { color = Color::Black(); }
    void Draw(const DrawContext& context) override;
    // The width in screen pixels of `shown` on one line in this label's font and style.
    float Width(const std::string& shown, float scale) const;
    // The height in screen pixels its text takes when broken into lines `width` pixels wide (not
    // broken where `width` is 0).
    float Height(float width, float scale) const;
    int PixelSize(float scale) const;
    // The pixel size the text is drawn at in a box of `box` pixels (smaller than PixelSize when it
    // shrinks to fit).
    int DrawnPixelSize(float scale, Vec2 box) const;
    bool IsBold() const { return fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldItalic; }
    bool IsItalic() const { return fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldItalic; }

  private:
    // The text as it fits `width` screen pixels.
    std::string Fitted(float scale, float width) const;
    void DrawOutline(const DrawContext& context, TextRequest request, float alpha) const;
    void DrawUnderline(const DrawContext& context, const TextRequest& request, Color tint) const;
    std::vector<std::string> ShownLines() const;
};

}  // namespace host
