/*
 * Builds small UI scenes on a canvas, draws them into an 800 × 600 picture in memory and checks
 * the pixels by colour and place. The fixture puts a title and a button on every scene, so each
 * test starts with those two and adds its own widgets after them, which draws them on top. Some
 * tests also send keys and presses or ask for the widget under a point, so that what is seen and
 * what can be pressed are held to the same rectangles. Canvas offsets count upwards, while screen
 * and picture rows count downwards from the top.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "UiTestFixture.h"
#include "host/backend/OffscreenTarget.h"
#include "host/ui/Button.h"
#include "host/ui/Group.h"
#include "host/ui/Image.h"
#include "host/ui/RectMask.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiDriver.h"
#include "host/ui/UiSystem.h"
#include "support/ReferencePicture.h"

namespace {

const host::Color kButton = host::Color::FromBytes(40, 110, 220);

class Screenshot : public UiTest {
  protected:
    // The offsets fix the rectangles the tests rely on: the title covers x 50..750, y 40..160, and
    // the button x 250..550, y 400..520. The reference picture shows this scene too, so moving or
    // restyling either widget changes that comparison as well.
    Screenshot() {
        auto& title = host::UiFactory::CreateText(Root(), "Title", "Zibbo <b>Phonics</b>", 64);
        title.alignment = host::TextAnchor::MiddleCenter;
        title.Rect().Anchor({0.5f, 1}, {0, -40}, {700, 120});
        title.Rect().pivot = {0.5f, 1};
        auto& play = host::UiFactory::CreateButton(Root(), "Play", "<color=#ffffff>Play</color>", kButton);
        play.Object().GetComponent<host::RectTransform>()->Anchor({0.5f, 0}, {0, 80}, {300, 120});
    }

    // Each call draws into a new target, so nothing of an earlier picture remains. The size must
    // stay 800 × 600, because the tests name absolute pixels. The check is an EXPECT because a
    // gtest ASSERT cannot stand in a function that returns a value.
    std::shared_ptr<host::Picture> Draw() {
        host::OffscreenTarget target(800, 600);
        EXPECT_TRUE(target.IsValid());
        host::UiSystem::Draw(target.Draw());
        return target.Capture();
    }

    // Pixels lie row by row at four bytes each, so (5, 5) in an 800 wide picture starts at byte (5
    // × 800 + 5) × 4 = 16,020. The coordinates are not checked, and the pointer is good only while
    // the picture lives.
    static const uint8_t* At(const host::Picture& p, int x, int y) { return &p.Pixels()[(y * p.Width() + x) * 4]; }
    // All three channels must be dark. The button's 40, 110, 220 fails on green and blue, so its
    // face does not count as ink.
    static bool IsInk(const uint8_t* px) { return px[0] < 100 && px[1] < 100 && px[2] < 100; }
    static bool IsButton(const uint8_t* px) {
        return std::abs(px[0] - kButton.R8()) < 4 && std::abs(px[1] - kButton.G8()) < 4 &&
               std::abs(px[2] - kButton.B8()) < 4;
    }
    static bool IsWhite(const uint8_t* px) { return px[0] > 250 && px[1] > 250 && px[2] > 250; }
};

TEST_F(Screenshot, TextAndButtonAreWhereTheLayoutPutsThem) {
    auto shot = Draw();
    ASSERT_TRUE(shot);
    const host::Rect title = host::UiSystem::ScreenRect(*host::UiSystem::Find("Canvas/Title"));
    const host::Rect button = host::UiSystem::ScreenRect(*host::UiSystem::Find("Canvas/Play"));
    // x is 400 - 300 / 2 = 250; y is 600 - 80 - 120 = 400, as the offset of 80 counts up from the
    // bottom edge.
    EXPECT_EQ(button, (host::Rect{250, 400, 300, 120}));

    int inkInTitle = 0, inkElsewhere = 0, whiteInButton = 0, buttonPixels = 0;
    for (int y = 0; y < shot->Height(); ++y) {
        for (int x = 0; x < shot->Width(); ++x) {
            const uint8_t* px = At(*shot, x, y);
            // Tests the middle of the pixel, so a pixel on a border belongs clearly to one side:
            // column 250 is asked as 250.5 and lies in the button, column 249 as 249.5 and does
            // not.
            const host::Vec2 p{x + 0.5f, y + 0.5f};
            if (IsInk(px)) {
                (title.Contains(p) ? inkInTitle : inkElsewhere)++;
            }
            if (button.Contains(p)) {
                if (IsButton(px)) ++buttonPixels;
                if (IsWhite(px)) ++whiteInButton;
            } else if (!title.Contains(p)) {
                EXPECT_TRUE(IsWhite(px)) << "stray pixel at " << x << "," << y;
                // Stops at the first stray pixel; a wrong background could otherwise report up to
                // 480,000 failures.
                if (!IsWhite(px)) return;
            }
        }
    }
    EXPECT_GT(inkInTitle, 1500);  // a 64 px title
    EXPECT_EQ(inkElsewhere, 0);
    // 27,000 of the button's 36,000 pixels; the rest is left for the label and its blended edges.
    EXPECT_GT(buttonPixels, 300 * 120 * 3 / 4);
    EXPECT_GT(whiteInButton, 200);  // the white "Play" label
    // Five pixels in from the button's top left corner, so the colour must reach nearly into the
    // corner.
    EXPECT_TRUE(IsButton(At(*shot, 255, 405)));
}

TEST_F(Screenshot, MatchesTheReferencePicture) {
    auto shot = Draw();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(zibbo::testsupport::MatchesReference(*shot, "ui/test-screen.png"));
}

TEST_F(Screenshot, GroupAlphaFadesAndHiddenWidgetsVanish) {
    auto& overlay = host::UiFactory::CreateImage(Root(), "Fade", host::Color::Black());
    overlay.Rect().Stretch();
    // The image itself stays opaque black; the fading comes from the group on the same object.
    overlay.Object().AddComponent<host::Group>().alpha = 0.5f;
    auto shot = Draw();
    // This points into the current picture, so it must be read before shot is replaced below.
    // Neither title nor button reaches (5, 5), which leaves white under the overlay: 255 × 0.5 is
    // about 128.
    const uint8_t* corner = At(*shot, 5, 5);
    EXPECT_NEAR(corner[0], 128, 2);  // half black over white
    overlay.Object().SetActive(false);
    shot = Draw();
    EXPECT_TRUE(IsWhite(At(*shot, 5, 5)));
}

TEST_F(Screenshot, SlicedFrameKeepsItsCornersAndStretchesItsMiddle) {
    // An 8 × 8 frame: a red border two pixels wide around a green middle.
    auto frame = host::Picture::Create(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Columns and rows 0, 1, 6 and 7 are border, which leaves a 4 × 4 middle.
            const bool edge = x < 2 || y < 2 || x >= 6 || y >= 6;
            uint8_t* px = &frame->Pixels()[(y * 8 + x) * 4];
            px[0] = edge ? 255 : 0;
            px[1] = edge ? 0 : 255;
            px[2] = 0;
            px[3] = 255;
        }
    }
    auto& image = host::UiFactory::CreateImage(Root(), "Frame");
    image.SetPicture(frame);
    image.border = {2, 2, 2, 2};
    image.Rect().Anchor({0, 1}, {100, -100}, {200, 100});  // screen x 100..300, y 100..200
    auto shot = Draw();
    auto red = [&](int x, int y) { return At(*shot, x, y)[0] > 200 && At(*shot, x, y)[1] < 50; };
    auto green = [&](int x, int y) { return At(*shot, x, y)[1] > 200 && At(*shot, x, y)[0] < 50; };
    EXPECT_TRUE(red(100, 100));
    // Stretched as a whole, the frame would grow 25 times in width and its left border would be 50
    // pixels wide, so (102, 150) would be red. Green there shows that the border kept its size.
    EXPECT_TRUE(red(101, 150));  // left edge stays two pixels wide
    EXPECT_TRUE(green(102, 150));
    EXPECT_TRUE(green(200, 150));
    // The far borders begin at 300 - 2 = 298 and 200 - 2 = 198, so this is the first corner pixel
    // and (297, 197) the last one of the middle.
    EXPECT_TRUE(red(298, 198));
    EXPECT_TRUE(green(297, 197));
}

// A mask clips what lies below it, drawn and pressed alike, and masks inside masks clip to their overlap.
TEST_F(Screenshot, MaskClipsDrawingAndPresses) {
    auto& window = host::UiFactory::CreateImage(Root(), "Window", host::Color::White());
    window.Rect().Anchor({0, 1}, {100, -100}, {200, 100});  // screen x 100..300, y 100..200
    window.Object().AddComponent<host::RectMask>();
    auto& inner = host::UiFactory::CreateEmpty(window.Object(), "Inner");
    // Placed from the window's top left corner, so x is 100 + 50 = 150. It is taller than the
    // window on purpose: neither mask holds the other, and their overlap is x 150..250, y
    // 100..200.
    inner.GetComponent<host::RectTransform>()->Anchor({0, 1}, {50, 0}, {100, 400});  // x 150..250, y 100..500
    inner.AddComponent<host::RectMask>();
    auto& sheet = host::UiFactory::CreateImage(inner, "Sheet", host::Color::Black());
    sheet.Rect().Anchor({0, 1}, {-50, 0}, {600, 600});  // far beyond both masks
    auto shot = Draw();
    EXPECT_TRUE(IsInk(At(*shot, 150, 100)));
    EXPECT_TRUE(IsInk(At(*shot, 249, 199)));
    // One step outside the overlap to the left, to the right and below, then a point in the window
    // but not in the inner mask, and one in the inner mask but below the window.
    for (auto [x, y] : {std::pair{149, 150}, {250, 150}, {200, 200}, {120, 150}, {200, 300}}) {
        EXPECT_TRUE(IsWhite(At(*shot, x, y))) << x << "," << y;
    }
    EXPECT_EQ(host::UiSystem::HitTest({200, 150}), &sheet);
    // The sheet's own rectangle covers this point too, but the inner mask cuts it off there, so
    // the press falls through to the window.
    EXPECT_EQ(host::UiSystem::HitTest({120, 150}), &window);
    EXPECT_EQ(host::UiSystem::HitTest({200, 350}), nullptr);
}

// Tab walks the usable, uncovered controls in drawing order; the one reached shows a ring, which a
// pointer press puts away again.
TEST_F(Screenshot, TabMovesAVisibleFocusThroughTheUsableControls) {
    // Offsets count from the bottom left corner, so each button covers y 420..500 on screen.
    auto place = [&](const char* name, float x) -> host::Button& {
        auto& b = host::UiFactory::CreateButton(Root(), name, name, kButton);
        b.Object().GetComponent<host::RectTransform>()->Anchor({0, 0}, {x, 100}, {120, 80});
        return b;
    };
    int played = 0;
    place("A", 100);
    place("B", 250).SetInteractable(false);
    place("C", 400).onClick.Subscribe([&] { ++played; });
    place("D", 550);
    // Created last and so drawn over D, whose x 550..670 it covers completely.
    auto& cover = host::UiFactory::CreateImage(Root(), "Cover", host::Color::White());
    cover.Rect().Anchor({0, 0}, {550, 100}, {140, 100});
    std::string order;
    for (int i = 0; i < 3; ++i) {
        host::InputRouter::KeyDown(host::Key::Tab);
        order += host::InputRouter::Selected()->Object().Name();
    }
    // B cannot be used, D lies under the cover and the fixture's Play lies under B and C. That
    // leaves A and C, and the third Tab wraps round to A.
    EXPECT_EQ(order, "ACA");
    // With Shift held the walk goes backwards, from A round to C.
    host::InputRouter::KeyDown(host::Key::Tab, {true});
    EXPECT_EQ(host::InputRouter::Selected()->Object().Name(), "C");
    host::InputRouter::KeyDown(host::Key::Return);
    EXPECT_EQ(played, 1);

    // Counts exact matches only, so pixels blended at the ring's edge are left out.
    auto ringPixels = [&](const host::Picture& shot) {
        int n = 0;
        for (size_t i = 0; i < shot.Pixels().size(); i += 4) {
            const uint8_t* px = &shot.Pixels()[i];
            n += px[0] == 20 && px[1] == 50 && px[2] == 110;
        }
        return n;
    };
    auto shot = Draw();
    // 400 is the length of the button's outline, so the ring must be more than one pixel wide on
    // average.
    EXPECT_GT(ringPixels(*shot), 2 * (120 + 80));
    // The ring lies around C, just outside it (C spans x 400..520, y 420..500).
    const uint8_t* left = At(*shot, 400 - 4, 460);
    EXPECT_EQ(std::vector<int>(left, left + 3), (std::vector<int>{20, 50, 110}));
    host::UiDriver::Click("Canvas/A");
    EXPECT_EQ(ringPixels(*Draw()), 0);
}

// A name far longer than its row (one typed before names had a limit, or sent by the service)
// ends in "…" inside its label instead of running over the rows beside it.
TEST_F(Screenshot, ALongNameIsCutToItsLabel) {
    // The title is dark and would be counted as ink outside the label.
    host::UiSystem::Find("Canvas/Title")->SetActive(false);
    host::UiSystem::Find("Canvas/Play")->SetActive(false);
    auto& name = host::UiFactory::CreateText(Root(), "Name", std::string(200, 'W'), 40);
    name.wrap = false;
    name.ellipsis = true;
    name.alignment = host::TextAnchor::MiddleCenter;
    name.Rect().Anchor({0.5f, 0.5f}, {0, 0}, {300, 60});
    auto shot = Draw();
    const host::Rect label = host::UiSystem::ScreenRect(name.Object());
    int inside = 0, outside = 0;
    for (int y = 0; y < shot->Height(); ++y) {
        for (int x = 0; x < shot->Width(); ++x) {
            if (!IsInk(At(*shot, x, y))) continue;
            // The right and bottom edges are excluded, so the label covers columns 250 to 549 and
            // rows 270 to 329.
            const bool within = x >= label.x && x < label.x + label.width && y >= label.y && y < label.y + label.height;
            (within ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 500);
    EXPECT_EQ(outside, 0);
}

}  // namespace
