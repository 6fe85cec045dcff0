/*
 * Checks how label markup is split into runs of text that share one style. Parse is compared with
 * complete run lists, so text, order, bold, italic and colour all have to match. Strip is checked
 * for the plain text alone. Tags that are not understood have to survive as ordinary characters in
 * both.
 */
#include <gtest/gtest.h>

#include "host/ui/Markup.h"

using host::Color;
using host::Markup;
using host::TextRun;

namespace {

struct MarkupCase {
    const char* input;
    // A run holds its text, then bold, italic and colour. An empty colour means that no colour tag
    // applies.
    std::vector<TextRun> runs;
};

const Color kRed = Color::FromBytes(255, 0, 0);
const Color kBlack = Color::FromBytes(0, 0, 0, 255);
// The last two hex digits are alpha, 0x80 = 128. The cases write this colour in upper and lower
// case.
const Color kHalfBlue = Color::FromBytes(0, 0, 255, 128);

class MarkupCases : public ::testing::TestWithParam<MarkupCase> {};

TEST_P(MarkupCases, ParsesIntoStyledRuns) {
    EXPECT_EQ(Markup::Parse(GetParam().input), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(
    Markup, MarkupCases,
    ::testing::Values(
        MarkupCase{"plain", {{"plain", false, false, {}}}},
        MarkupCase{"a <b>bold</b> word",
                   {{"a ", false, false, {}}, {"bold", true, false, {}}, {" word", false, false, {}}}},
        MarkupCase{"<i>x<b>y</b></i>", {{"x", false, true, {}}, {"y", true, true, {}}}},
        MarkupCase{"<color=#000000ff>Sign in</color>", {{"Sign in", false, false, kBlack}}},
        MarkupCase{"<color=red>r</color><color=#0000FF80>b</color>",
                   {{"r", false, false, kRed}, {"b", false, false, kHalfBlue}}},
        // Closing the outer colour returns to the label colour, inner keeps its own.
        MarkupCase{"<color=red>a<color=#0000ff80>b</color>c</color>",
                   {{"a", false, false, kRed}, {"b", false, false, kHalfBlue}, {"c", false, false, kRed}}},
        // Not markup: shown as written.
        MarkupCase{"1 < 2 and <u>x</u>", {{"1 < 2 and <u>x</u>", false, false, {}}}},
        MarkupCase{"stray </b> close", {{"stray </b> close", false, false, {}}}},
        MarkupCase{"<color=nope>x</color>", {{"<color=nope>x</color>", false, false, {}}}},
        MarkupCase{"open <b>never closed", {{"open ", false, false, {}}, {"never closed", true, false, {}}}},
        MarkupCase{"", {}}));

TEST(Markup, StripKeepsWhatTheReaderSees) {
    // The unknown tag stays, since Parse would show it too.
    EXPECT_EQ(Markup::Strip("The <b>sun</b> is <color=#ff0000>hot</color> <x>"), "The sun is hot <x>");
}

}  // namespace
