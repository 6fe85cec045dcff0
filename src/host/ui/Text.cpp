/*
 * Measures and draws one label. Draw builds a single TextRequest from the label's fields, and the
 * outline, the letters and the underline are painted from it in that order, so the letters cover
 * the inner part of the rim. Drawing takes its size from DrawnPixelSize, which may shrink it,
 * while Width, Height and the ellipsis cut work at the unshrunk PixelSize.
 */
#include "host/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "host/ui/Markup.h"
#include "host/ui/Renderer.h"
#include "host/ui/Utf8.h"

namespace host {

int Text::PixelSize(float scale) const {
    // Rounded to the nearest pixel but at least 1: a font size of 32 at scale 0.01 gives 0.32,
    // which rounds to 0 and is raised to 1.
    return std::max(1, static_cast<int>(std::lround(fontSize * scale)));
}

// Splits the text after markup is stripped, so tags add no width. There is at least one line, and
// a trailing newline gives an empty last one.
std::vector<std::string> Text::ShownLines() const {
    const std::string shown = richText ? Markup::Strip(text) : text;
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = shown.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(shown.substr(start, end - start));
    }
    lines.push_back(shown.substr(start));
    return lines;
}

int Text::DrawnPixelSize(float scale, Vec2 box) const {
    int size = PixelSize(scale);
    if (!shrinkToFit || wrap || text.empty() || box.x <= 0 || box.y <= 0) return size;
    const TextMetrics& metrics = TextMetrics::Current();
    const auto lines = ShownLines();
    // Letters do not scale exactly with the size, so the fit is measured again at the smaller one.
    for (int tries = 0; tries < 4; ++tries) {
        int width = 0;
        for (const auto& line : lines) width = std::max(width, metrics.Width(line, IsBold(), IsItalic(), size));
        const float height = static_cast<float>(metrics.LineSkip(size)) * lineSpacing * static_cast<float>(lines.size());
        const float fit = std::min(width > 0 ? box.x / static_cast<float>(width) : 1.0f, box.y / height);
        if (fit >= 1 || size == 1) break;
        size = std::max(1, static_cast<int>(std::floor(static_cast<float>(size) * fit)));
    }
    return size;
}

void Text::Draw(const DrawContext& context) {
    if (text.empty()) return;
    const Color tint = EffectiveColor(1.0f);
    TextRequest request;
    request.text = ellipsis && !wrap ? Fitted(context.scale, context.screenRect.width) : text;
    request.richText = richText;
    // Opaque here because the tint's alpha is passed to DrawText separately, multiplied by the
    // context's.
    request.color = tint.WithAlpha(1.0f);
    request.bold = IsBold();
    request.italic = IsItalic();
    request.pixelSize = DrawnPixelSize(context.scale, {context.screenRect.width, context.screenRect.height});
    // 0 means no wrapping, so a wrapped label in a box under one pixel wide asks for 1 instead.
    request.maxWidth = wrap ? std::max(1, static_cast<int>(context.screenRect.width)) : 0;
    request.anchor = alignment;
    request.lineSpacing = lineSpacing;
    const float alpha = tint.a * context.alpha;
    if (outlineWidth > 0) DrawOutline(context, request, alpha);
    context.renderer.DrawText(request, context.screenRect, alpha);
    if (underline) DrawUnderline(context, request, tint.WithAlpha(alpha));
}

// Just below the baseline, where only descenders reach, so it stays inside the text's own lines.
void Text::DrawUnderline(const DrawContext& context, const TextRequest& request, Color tint) const {
    const TextMetrics& metrics = context.renderer.Metrics();
    const auto lines = ShownLines();
    const float skip = static_cast<float>(metrics.LineSkip(request.pixelSize)) * lineSpacing;
    const float size = static_cast<float>(request.pixelSize);
    const host::Rect& box = context.screenRect;
    // Relies on TextAnchor listing three columns per row: MiddleRight is 5, giving column 2 and
    // row 1. Halved, these become the share of the spare space put before the text: 0, 0.5 or 1.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    const float top = box.y + (box.height - skip * static_cast<float>(lines.size())) * (static_cast<float>(row) / 2);
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto width = static_cast<float>(metrics.Width(lines[i], request.bold, request.italic, request.pixelSize));
        const float x = box.x + (box.width - width) * (static_cast<float>(column) / 2);
        const float baseline = top + skip * static_cast<float>(i) + static_cast<float>(metrics.Ascent(request.pixelSize));
        context.renderer.FillRect({x, baseline + size * 0.1f, width, std::max(1.0f, size * 0.08f)}, tint);
    }
}

// The letters drawn in the outline's colour eight times around their place, under the text.
void Text::DrawOutline(const DrawContext& context, TextRequest request, float alpha) const {
    request.color = outlineColor.WithAlpha(1.0f);
    request.oneColor = true;  // a coloured line keeps its rim: the rim is what makes it read
    const float width = std::max(1.0f, outlineWidth * context.scale);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx == 0 && dy == 0) continue;
            host::Rect moved = context.screenRect;
            moved.x += static_cast<float>(dx) * width;
            moved.y += static_cast<float>(dy) * width;
            context.renderer.DrawText(request, moved, alpha * outlineColor.a);
        }
    }
}

std::string Text::Fitted(float scale, float width) const {
    if (Width(text, scale) <= width) return text;
    static const std::string mark = "\u2026";
    // The most characters that fit with the mark, found by halving.
    size_t fits = 0, tooMany = Utf8::Count(text);
    // fits stays a count known to fit, or 0, and tooMany one known not to. With 10 characters of
    // which 6 fit, mid goes 5, 7, 6 and the loop ends at 6 and 7.
    while (tooMany - fits > 1) {
        const size_t mid = (fits + tooMany) / 2;
        (Width(text.substr(0, Utf8::OffsetOf(text, mid)) + mark, scale) <= width ? fits : tooMany) = mid;
    }
    // The counts are characters, turned into byte offsets so the cut falls between them. When none
    // fits, the mark alone is returned.
    return text.substr(0, Utf8::OffsetOf(text, fits)) + mark;
}

float Text::Height(float width, float scale) const {
    auto runs = richText ? Markup::Parse(text) : std::vector<TextRun>{TextRun{text, false, false, std::nullopt}};
    for (auto& run : runs) {
        // The label's own style is added to each run's, so markup can turn bold or italic on but
        // not off.
        run.bold = run.bold || IsBold();
        run.italic = run.italic || IsItalic();
    }
    const int maxWidth = wrap && width > 0 ? std::max(1, static_cast<int>(width)) : 0;
    return static_cast<float>(
        TextLayout::Build(TextMetrics::Current(), runs, color, PixelSize(scale), maxWidth, alignment, lineSpacing)
            .Height());
}

float Text::Width(const std::string& shown, float scale) const {
    return static_cast<float>(TextMetrics::Current().Width(shown, IsBold(), IsItalic(), PixelSize(scale)));
}

}  // namespace host
