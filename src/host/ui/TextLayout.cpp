/*
 * Breaks styled runs into lines of positioned pieces. The runs are split into tokens, the breaker
 * puts them one by one on the last line or opens a new one, and Build then shifts the pieces for
 * horizontal alignment and stacks the lines. Tokens point into the caller's runs, so those must
 * stay in place until the last token is added.
 */
#include "host/ui/TextLayout.h"

#include <algorithm>

namespace host {

namespace {

struct Token {
    std::string text;
    const TextRun* run = nullptr;
    bool space = false;
    bool newline = false;
};

// Splits runs into words, single spaces and line breaks, so lines break between words.
std::vector<Token> Tokenize(const std::vector<TextRun>& runs) {
    std::vector<Token> tokens;
    for (const auto& run : runs) {
        for (char c : run.text) {
            bool space = c == ' ';
            bool newline = c == '\n';
            // A token also ends where the run changes, because it carries one style. "a  b" in one
            // run gives four tokens: a, two single spaces and b.
            if (space || newline || tokens.empty() || tokens.back().space || tokens.back().newline ||
                tokens.back().run != &run) {
                tokens.push_back(Token{"", &run, space, newline});
            }
            if (!newline) tokens.back().text += c;
        }
    }
    return tokens;
}

// Skips UTF-8 continuation bytes (10xxxxxx) so that a cut falls between characters: from a
// two-byte character at 0 it returns 2.
size_t Utf8Next(const std::string& s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

class LineBreaker {
    using Line = TextLayout::Line;

  public:
    LineBreaker(const TextMetrics& metrics, Color base, int pixelSize, int maxWidth)
        : metrics(metrics), base(base), pixelSize(pixelSize), maxWidth(maxWidth) {
        // There is a line from the start, so lines.back() is valid throughout and empty text still
        // yields one empty line.
        lines.emplace_back();
    }

    void Add(const Token& token) {
        if (token.newline) {
            lines.emplace_back();
            return;
        }
        int w = Measure(*token.run, token.text);
        // This reference must not be used after an emplace_back, which may move the lines.
        Line& line = lines.back();
        if (token.space) {
            if (maxWidth > 0 && line.width + w > maxWidth) {
                lines.emplace_back();  // the space that breaks a line is not drawn
            } else {
                Place(token.text, *token.run, w);
            }
            return;
        }
        // With a limit of 100, a line at 80 and a word of 30 make 110, so the word moves down. A
        // line of zero width keeps the word, or a blank line would precede it.
        if (maxWidth > 0 && line.width + w > maxWidth && line.width > 0) {
            TrimTrailingSpace(lines.back());
            lines.emplace_back();
        }
        if (maxWidth > 0 && w > maxWidth) {
            PlaceLongWord(token);
        } else {
            Place(token.text, *token.run, w);
        }
    }

    // Moves the lines out, so the breaker is finished after this call.
    std::vector<TextLayout::Line> Finish() { return std::move(lines); }

  private:
    int Measure(const TextRun& run, const std::string& text) const {
        return metrics.Width(text, run.bold, run.italic, pixelSize);
    }

    // Text in the style of the last piece joins it, and the joined text is measured anew because
    // its width need not be the sum of its parts. Otherwise a new piece starts at the line's
    // current width.
    void Place(const std::string& text, const TextRun& run, int w) {
        Line& line = lines.back();
        Color color = run.color.value_or(base);
        if (!line.pieces.empty()) {
            auto& last = line.pieces.back();
            if (last.bold == run.bold && last.italic == run.italic && last.color == color) {
                last.text += text;
                last.width = Measure(run, last.text);
                line.width = last.x + last.width;
                return;
            }
        }
        line.pieces.push_back({text, run.bold, run.italic, color, line.width, w});
        line.width += w;
    }

    // Left in place, the space before a break would count in the line's width and throw off
    // centred and right-aligned lines.
    void TrimTrailingSpace(Line& line) {
        if (line.pieces.empty() || !line.pieces.back().text.ends_with(' ')) return;
        auto& last = line.pieces.back();
        while (last.text.ends_with(' ')) last.text.pop_back();
        TextRun style{"", last.bold, last.italic, std::nullopt};
        last.width = Measure(style, last.text);
        line.width = last.x + last.width;
    }

    // A word wider than the whole line is cut between characters.
    void PlaceLongWord(const Token& token) {
        std::string chunk;
        for (size_t i = 0; i < token.text.size();) {
            size_t next = Utf8Next(token.text, i);
            std::string candidate = chunk + token.text.substr(i, next - i);
            // A chunk holds at least one character even if that alone is too wide, so the loop
            // always advances and no empty chunk is placed.
            if (!chunk.empty() && Measure(*token.run, candidate) > maxWidth) {
                Place(chunk, *token.run, Measure(*token.run, chunk));
                lines.emplace_back();
                candidate = token.text.substr(i, next - i);
            }
            chunk = candidate;
            i = next;
        }
        // The remainder stays on the last line, where the next words can follow it.
        Place(chunk, *token.run, Measure(*token.run, chunk));
    }

    const TextMetrics& metrics;
    Color base;
    int pixelSize;
    int maxWidth;
    std::vector<Line> lines;
};

}  // namespace

TextLayout TextLayout::Build(const TextMetrics& metrics, const std::vector<TextRun>& runs, Color baseColor,
                             int pixelSize, int maxWidth, TextAnchor anchor, float lineSpacing) {
    LineBreaker breaker(metrics, baseColor, pixelSize, maxWidth);
    for (const auto& token : Tokenize(runs)) breaker.Add(token);

    TextLayout layout;
    layout.lines = breaker.Finish();
    // The added half rounds to the nearest pixel, and the minimum of 1 keeps lines from sharing a
    // position.
    const int skip = std::max(1, static_cast<int>(metrics.LineSkip(pixelSize) * lineSpacing + 0.5f));
    for (auto& line : layout.lines) layout.width = std::max(layout.width, line.width);
    // The enum lists three columns per row, so MiddleRight is 5 and 5 % 3 gives 2.
    const int column = static_cast<int>(anchor) % 3;  // 0 left, 1 centre, 2 right
    int y = 0;
    for (auto& line : layout.lines) {
        // Lines align within the widest line, not within maxWidth: in a block 100 wide, a line of
        // 60 shifts by 20 when centred and by 40 when right-aligned.
        int shift = column == 0 ? 0 : (layout.width - line.width) / (column == 1 ? 2 : 1);
        for (auto& piece : line.pieces) piece.x += shift;
        line.y = y;
        y += skip;
    }
    layout.height = y;
    return layout;
}

}  // namespace host
