// The phonic cards of the set board (intro, outro, listen back) as drawn, in windows of every shape:
// each phonic's letters, and the bar under a second sound's, stay on the card's white.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "content/PhonicsCatalogue.h"
#include "host/backend/HeadlessHost.h"
#include "host/core/HostObject.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/Picture.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ScreenCapture.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "host/ui/UiSystem.h"
#include "lesson/PhonicLabel.h"
#include "scenes/SceneArt.h"
#include "support/TempDir.h"

namespace {

// Starts inside out, so the first point added sets all four sides. Points are never below 0, so a
// bottom of -1 means that nothing was added. The sides are the outermost pixels themselves, not
// one past them.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    void Add(int x, int y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    // Each side of the inner box must lie at least margin pixels inside. An empty inner box passes
    // against any filled one, so callers have to rule that out first.
    bool Holds(const Box& inner, int margin) const {
        return inner.left >= left + margin && inner.right <= right - margin && inner.top >= top + margin &&
               inner.bottom <= bottom - margin;
    }
};

std::string Describe(const Box& box) {
    return "(" + std::to_string(box.left) + "," + std::to_string(box.top) + ")-(" + std::to_string(box.right) + "," +
           std::to_string(box.bottom) + ")";
}

// The card's white and the letters' dark ink around the card's place `area` (widened, so letters
// running off it are seen), on a green that is neither.
std::pair<Box, Box> WhiteAndInk(const host::Picture& shot, const host::Rect& area) {
    Box white, ink;
    // The search reaches a tenth of the card's height beyond it on each side, cut off at the edges
    // of the picture: a card 300 pixels high is searched 30 pixels further out.
    const int margin = static_cast<int>(area.height / 10);
    const int x0 = std::max(0, static_cast<int>(area.x) - margin), y0 = std::max(0, static_cast<int>(area.y) - margin);
    const int x1 = std::min(shot.Width(), static_cast<int>(area.x + area.width) + margin);
    const int y1 = std::min(shot.Height(), static_cast<int>(area.y + area.height) + margin);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Pixels are four bytes each, row after row, so the pixel at (x, y) starts at (y *
            // width + x) * 4.
            const uint8_t* p = &shot.Pixels()[(static_cast<size_t>(y) * static_cast<size_t>(shot.Width()) + x) * 4];
            // The background's green of 0.8 is about 204 of 255 with no red or blue: too little
            // red for white, too much green for ink. The grey edges of smoothed letters between
            // the two limits count as neither.
            if (p[0] > 240 && p[1] > 240 && p[2] > 240) white.Add(x, y);
            if (p[0] < 120 && p[1] < 120 && p[2] < 120) ink.Add(x, y);
        }
    }
    return {white, ink};
}

class CardText : public ::testing::TestWithParam<std::tuple<int, int>> {
  protected:
    CardText() {
        // The window's size is set before the canvas is made, so the cards are laid out for that
        // shape from the start.
        auto [w, h] = GetParam();
        host::Canvas::SetScreenSize(w, h);
        host::HostObject& canvas = host::UiFactory::CreateCanvas("Cards").Object();
        host::UiFactory::CreateImage(canvas, "Green", host::Color{0, 0.8f, 0, 1}).Rect().Stretch();
        // The board's size on its canvas, so the six cards fill the screen's columns and rows.
        host::HostObject& board = SceneArt::AddBox(canvas, "Board", {0.5f, 0.5f}, {1100, 820});
        for (int i = 0; i < 6; ++i) cards.push_back(SceneArt::AddWordCard(board, "Card" + std::to_string(i), i, {320, 376}));
    }

    host::HeadlessHost host;
    zibbo::testsupport::TempDir dir{"zibbo-card-text"};
    std::vector<SceneArt::WordCard> cards;
};

TEST_P(CardText, EveryPhonicStaysOnItsCard) {
    const auto phonics = PhonicsCatalogue::DefaultPhonics();
    // The phonics are shown six at a time, one for each card. If the last round runs short, the
    // remainder wraps to the first phonics: with 8 phonics, cards 2 to 5 of the second round would
    // show phonics 0 to 3 again.
    for (size_t first = 0; first < phonics.size(); first += cards.size()) {
        auto phonic = [&](size_t i) -> const Phonic& { return phonics[(first + i) % phonics.size()]; };
        for (size_t i = 0; i < cards.size(); ++i) PhonicLabel::Show(*cards[i].label, phonic(i));
        const std::string file = dir.Path() + "/cards" + std::to_string(first) + ".png";
        // The order matters: the labels are set, the capture is asked for, a frame draws them, and
        // Flush comes before the file is read.
        host::ScreenCapture::CaptureScreenshot(file);
        host.RunFrames(1);
        host::ScreenCapture::Flush();
        auto shot = host::Picture::Load(file);
        ASSERT_TRUE(shot) << file;
        for (size_t i = 0; i < cards.size(); ++i) {
            const auto [white, ink] = WhiteAndInk(*shot, host::UiSystem::ScreenRect(cards[i].card->Object()));
            // A card without ink would pass the check below, so it is caught here.
            ASSERT_GE(ink.bottom, 0) << phonic(i).name << " drew nothing";
            // The margin of 1 leaves at least one pixel between the ink and the outermost white,
            // so letters that touch the card's edge fail as well.
            EXPECT_TRUE(white.Holds(ink, 1)) << phonic(i).name << ": letters " << Describe(ink) << ", card "
                                             << Describe(white);
        }
    }
}

// Wide, 4:3 and upright windows, and a small one, where letters have the fewest pixels to spare.
INSTANTIATE_TEST_SUITE_P(Windows, CardText,
                         ::testing::Values(std::make_tuple(1280, 720), std::make_tuple(800, 600),
                                           std::make_tuple(720, 1280), std::make_tuple(640, 480)),
                         [](const auto& info) {
                             // Gives names such as 1280x720, made only of letters and digits as
                             // GoogleTest requires.
                             return std::to_string(std::get<0>(info.param)) + "x" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
