#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "host/backend/OffscreenTarget.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiSystem.h"

namespace {

// White letters on white paper show only through their outline, which rings each letter.
using TextOutline = UiTest;

TEST_F(TextOutline, AnOutlineRingsTheLettersInItsColour) {
    auto& paper = host::UiFactory::CreateImage(Root(), "Paper", host::Color::White());
    paper.Rect().Stretch();
    auto& label = host::UiFactory::CreateText(Root(), "Label", "s", 200);
    label.color = host::Color::White();
    label.alignment = host::TextAnchor::MiddleCenter;
    label.Rect().Anchor({0.5f, 0.5f}, {0, 0}, {400, 300});
    // Each call draws the whole UI into a new target, so the count follows the label's settings at
    // that moment.
    auto darkPixels = [] {
        host::OffscreenTarget target(800, 600);
        host::UiSystem::Draw(target.Draw());
        auto shot = target.Capture();
        int dark = 0;
        // Pixels are four bytes each; the first channel is enough to tell black from white.
        for (size_t i = 0; i < shot->Pixels().size(); i += 4) dark += shot->Pixels()[i] < 100;
        return dark;
    };
    EXPECT_EQ(darkPixels(), 0);
    label.outlineColor = host::Color::Black();
    label.outlineWidth = 3;
    const int ring = darkPixels();
    EXPECT_GT(ring, 300) << "an outline around the letter";
    label.outlineWidth = 6;
    EXPECT_GT(darkPixels(), ring * 3 / 2) << "a wider outline";
}

// A line whose markup colours its words (the reminder's "<color=#000000ff>...") keeps the rim in the
// outline's own colour; taking the markup's colour made it a black blot around black letters.
TEST_F(TextOutline, MarkupColoursTheLettersButNotTheirOutline) {
    auto& paper = host::UiFactory::CreateImage(Root(), "Paper", host::Color::Black());
    paper.Rect().Stretch();
    auto& label = host::UiFactory::CreateText(Root(), "Label", "<color=#ff0000ff>s</color>", 200);
    label.alignment = host::TextAnchor::MiddleCenter;
    label.Rect().Anchor({0.5f, 0.5f}, {0, 0}, {400, 300});
    label.outlineColor = host::Color::White();
    label.outlineWidth = 3;
    host::OffscreenTarget target(800, 600);
    host::UiSystem::Draw(target.Draw());
    auto shot = target.Capture();
    int white = 0, red = 0;
    for (size_t i = 0; i < shot->Pixels().size(); i += 4) {
        const uint8_t* px = &shot->Pixels()[i];
        white += px[0] > 200 && px[1] > 200 && px[2] > 200;
        red += px[0] > 200 && px[1] < 60 && px[2] < 60;
    }
    EXPECT_GT(white, 300) << "the rim";
    EXPECT_GT(red, 300) << "the letter";
}

}  // namespace
