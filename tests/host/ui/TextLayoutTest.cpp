/*
 * Builds text layouts from styled runs and checks where lines break, which style each piece
 * carries and where it is placed. Lines are compared by joining their pieces, so the checks do not
 * depend on how a run is split up. Widths come from real font metrics, so limits and relations are
 * tested and not exact sizes.
 */
#include <gtest/gtest.h>

#include "host/backend/FontMetrics.h"
#include "host/ui/Markup.h"
#include "host/ui/TextLayout.h"

using host::TextAnchor;
using host::TextLayout;

namespace {

const host::FontMetrics fonts;

std::string LineText(const TextLayout::Line& line) {
    std::string text;
    for (const auto& piece : line.pieces) text += piece.text;
    return text;
}

TEST(TextLayout, WrapsBetweenWordsKeepingTheirStyle) {
    auto runs = host::Markup::Parse("The <b>big brown</b> dog <color=#ff0000>jumps over</color> the log");
    auto layout = TextLayout::Build(fonts, runs, host::Color::Black(), 32, 200, TextAnchor::UpperLeft);
    ASSERT_GT(layout.Lines().size(), 1u);
    std::string joined;
    for (const auto& line : layout.Lines()) {
        EXPECT_LE(line.width, 200);
        EXPECT_FALSE(LineText(line).starts_with(" "));
        // The space at a wrap belongs to neither line, so one is put back between lines to get the
        // source text again.
        joined += (joined.empty() ? "" : " ") + LineText(line);
        for (const auto& piece : line.pieces) {
            // The bold words may share a piece or be split over two lines, so each piece holding
            // either word is checked.
            if (piece.text.find("big") != std::string::npos || piece.text.find("brown") != std::string::npos) {
                EXPECT_TRUE(piece.bold);
            }
            if (piece.text.find("jumps") != std::string::npos) {
                EXPECT_EQ(piece.color, host::Color::FromBytes(255, 0, 0));
            }
        }
    }
    EXPECT_EQ(joined, "The big brown dog jumps over the log");
}

TEST(TextLayout, NewlinesBreakAndCentringSharesTheSpace) {
    // A width of 0 sets no limit: "wide line" stays whole and only the newline breaks.
    auto layout = TextLayout::Build(fonts, {{"a\nwide line", false, false, {}}}, host::Color::Black(), 32, 0,
                                    TextAnchor::MiddleCenter);
    ASSERT_EQ(layout.Lines().size(), 2u);
    const auto& narrow = layout.Lines()[0];
    EXPECT_EQ(layout.Width(), layout.Lines()[1].width);
    // The shorter line starts after half of the space it leaves free.
    EXPECT_NEAR(narrow.pieces[0].x, (layout.Width() - narrow.width) / 2, 1);
}

TEST(TextLayout, AWordWiderThanTheLineIsCut) {
    auto layout = TextLayout::Build(fonts, {{"supercalifragilistic", false, false, {}}}, host::Color::Black(), 32, 80,
                                    TextAnchor::UpperLeft);
    ASSERT_GT(layout.Lines().size(), 1u);
    std::string joined;
    for (const auto& line : layout.Lines()) {
        EXPECT_LE(line.width, 80);
        // Joined without a space, since the cut falls inside a word; an added hyphen or a lost
        // letter would show here.
        joined += LineText(line);
    }
    EXPECT_EQ(joined, "supercalifragilistic");
}

}  // namespace
