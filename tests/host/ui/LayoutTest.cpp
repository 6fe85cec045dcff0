#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "UiTestFixture.h"
#include "host/ui/Button.h"
#include "host/ui/FlowFromTop.h"
#include "host/ui/Image.h"
#include "host/ui/InputField.h"
#include "host/ui/LayoutElement.h"
#include "host/ui/LayoutGroup.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/TouchTarget.h"
#include "host/ui/UiSystem.h"
#include "host/util/DeviceInfo.h"

using host::Rect;
using host::RectTransform;
using host::Vec2;

namespace {

struct PlaceCase {
    // With equal anchors, size is the size itself. With anchors apart it is added to the span
    // between them, so -20 on a span of 400 gives 380.
    Vec2 anchorMin, anchorMax, pivot, position, size;
    Rect expected;
};

class PlaceCases : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceCases, PlacesInsideParent) {
    const auto& c = GetParam();
    RectTransform rect;
    rect.anchorMin = c.anchorMin;
    rect.anchorMax = c.anchorMax;
    rect.pivot = c.pivot;
    rect.anchoredPosition = c.position;
    rect.sizeDelta = c.size;
    // Traced for the top-right case: the parent's corner is (500, 250), the position moves the
    // pivot to (490, 240), and since that pivot is the box's own top-right corner, its origin is
    // (440, 220).
    EXPECT_EQ(rect.Place({100, 50, 400, 200}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Layout, PlaceCases,
                         ::testing::Values(
                             // Centred fixed size.
                             PlaceCase{
                                 {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40}, {250, 130, 100, 40}},
                             // Top-right corner, pivot at the corner, moved inwards.
                             PlaceCase{{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 20}, {440, 220, 50, 20}},
                             // Stretched with an inset of 10.
                             PlaceCase{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {110, 60, 380, 180}},
                             // Stretched horizontally, fixed height at the bottom.
                             PlaceCase{{0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {100, 55, 400, 30}}));

class CanvasLayout : public UiTest {};

TEST_F(CanvasLayout, ScreenRectFlipsYAndScalesWithTheScreen) {
    auto& image = host::UiFactory::CreateImage(Root(), "Box");
    // The expected x of 20 holds because the box's own top-left corner, not its centre, sits at
    // the offset. The -30 means down, as offsets count upwards.
    image.Rect().Anchor({0, 1}, {20, -30}, {100, 50});  // top-left corner
    EXPECT_EQ(host::UiSystem::ScreenRect(image.Object()), (Rect{20, 30, 100, 50}));

    // Twice the size in both directions: everything doubles.
    host::Canvas::SetScreenSize(1600, 1200);
    EXPECT_EQ(host::UiSystem::ScreenRect(image.Object()), (Rect{40, 60, 200, 100}));

    // Wider only, matching height: the canvas grows in width, the box keeps its scale at the top-left.
    canvas->matchWidthOrHeight = 1;
    // At match 1 the scale comes from the height alone: 600 / 600 = 1, which leaves all 1600
    // pixels as canvas width.
    host::Canvas::SetScreenSize(1600, 600);
    EXPECT_FLOAT_EQ(canvas->Scale(), 1.0f);
    EXPECT_EQ(canvas->RootRect(), (Rect{0, 0, 1600, 600}));
    EXPECT_EQ(host::UiSystem::ScreenRect(image.Object()), (Rect{20, 30, 100, 50}));
}

TEST_F(CanvasLayout, ChildrenFollowTheirParent) {
    auto& panel = host::UiFactory::CreateImage(Root(), "Panel");
    panel.Rect().Anchor({0.5f, 0.5f}, {0, 0}, {400, 200});
    auto& inner = host::UiFactory::CreateImage(panel.Object(), "Inner");
    inner.Rect().Stretch(10);
    // The panel is centred on 800 × 600, so it covers x 200..600 and y 200..400. The inset of 10
    // takes 20 off both lengths.
    EXPECT_EQ(host::UiSystem::ScreenRect(inner.Object()), (Rect{210, 210, 380, 180}));
    panel.Rect().anchoredPosition = {100, 0};
    // No UpdateLayout comes between the move and this check, so ScreenRect has to follow an
    // anchored parent by itself.
    EXPECT_EQ(host::UiSystem::ScreenRect(inner.Object()), (Rect{310, 210, 380, 180}));
}

TEST_F(CanvasLayout, FindsWidgetsByPath) {
    auto& panel = host::UiFactory::CreateEmpty(Root(), "Panel");
    auto& play = host::UiFactory::CreateButton(panel, "Play", "Play");
    EXPECT_EQ(host::UiSystem::Find("Canvas/Panel/Play"), &play.Object());
    EXPECT_EQ(host::UiSystem::Find("Canvas/Panel/Play/Label"), play.Object().FindChild("Label"));
    EXPECT_EQ(host::UiSystem::Find("Canvas/Nope"), nullptr);
}

}  // namespace

namespace {

struct GroupCase {
    const char* name;
    host::LayoutGroup::Direction direction;
    float length;  // of the group along its direction
    // Parallel lists with one entry per child. The test counts by wanted, so the others need at
    // least as many entries.
    std::vector<float> wanted, minimum, flexible;
    std::vector<float> expected;  // the lengths the children get
};

class GroupCases : public UiTest, public ::testing::WithParamInterface<GroupCase> {};

// Children of a 300-unit-across group, with padding 10 and spacing 5: lengths by the rules of
// wanting, shrinking and sharing, one after the other without overlaps, never out of the group.
TEST_P(GroupCases, GiveEachChildItsLength) {
    const auto& c = GetParam();
    const bool row = c.direction == host::LayoutGroup::Direction::Row;
    auto& box = host::UiFactory::CreateEmpty(Root(), "Box");
    // Hanging the box in the top-left corner makes its start 0 on screen for rows and columns
    // alike, so one running position serves both directions.
    box.GetComponent<RectTransform>()->Anchor({0, 1}, {0, 0}, row ? Vec2{c.length, 300} : Vec2{300, c.length});
    auto& group = box.AddComponent<host::LayoutGroup>();
    group.direction = c.direction;
    group.padding = {10, 10, 10, 10};
    group.spacing = 5;
    group.alignment = 0;
    for (size_t i = 0; i < c.wanted.size(); ++i) {
        auto& child = host::UiFactory::CreateImage(box, "Child" + std::to_string(i));
        auto& element = child.Object().AddComponent<host::LayoutElement>();
        element.preferredSize = row ? Vec2{c.wanted[i], 50} : Vec2{50, c.wanted[i]};
        element.minSize = row ? Vec2{c.minimum[i], 0} : Vec2{0, c.minimum[i]};
        element.flexible = row ? Vec2{c.flexible[i], 0} : Vec2{0, c.flexible[i]};
    }
    host::UiSystem::UpdateLayout();
    // Starts at the padding of 10 and grows by the expected length plus the spacing of 5, so a gap
    // or an overlap shows up at the first child it moves.
    float next = 10;  // along, from the group's start
    for (size_t i = 0; i < c.wanted.size(); ++i) {
        const Rect r = host::UiSystem::ScreenRect(*box.FindChild("Child" + std::to_string(i)));
        EXPECT_NEAR(row ? r.width : r.height, c.expected[i], 0.01f) << "child " << i;
        EXPECT_NEAR(row ? r.x : r.y, next, 0.01f) << "child " << i;
        // Across, 300 less twice the padding leaves 280. A child of 50 is centred in that, at 10 +
        // 115 = 125.
        EXPECT_NEAR(row ? r.y : r.x, 10 + (280 - 50) / 2.0f, 0.01f) << "centred across";
        next += c.expected[i] + 5;
    }
}

using Direction = host::LayoutGroup::Direction;
// Shrinking: the children can give 60, 20 and 0 down to their minimums, 80 in all, and 40 are
// needed, so they give 30, 10 and 0. Sharing: 400 less padding and two gaps leaves 370, of which
// 200 are wanted. The spare 170 is split 0 : 1 : 3, adding 42.5 and 127.5. Minimums win over the
// room: two children of 60 keep their length though just 75 are free.
INSTANTIATE_TEST_SUITE_P(
    Layout, GroupCases,
    ::testing::Values(
        GroupCase{"ColumnAsWanted", Direction::Column, 400, {100, 50, 80}, {0, 0, 0}, {0, 0, 0}, {100, 50, 80}},
        // 230 wanted in 190 of room: each gives half of what it can give.
        GroupCase{"ColumnShrinks", Direction::Column, 220, {100, 100, 30}, {40, 80, 30}, {0, 0, 0}, {70, 90, 30}},
        GroupCase{"NeverBelowTheMinimum", Direction::Column, 100, {100, 100}, {60, 60}, {0, 0}, {60, 60}},
        GroupCase{
            "RowSharesSpareRoom", Direction::Row, 400, {100, 50, 50}, {0, 0, 0}, {0, 1, 3}, {100, 92.5f, 177.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasLayout, ExpandKeepsTheWholeReferenceAreaOnScreen) {
    canvas->screenMatchMode = host::Canvas::ScreenMatchMode::Expand;
    // A screen too narrow, one too flat, and an exact fit. At 400 × 600 the width sets the scale
    // to 0.5, so the canvas becomes 800 × 1200.
    for (auto [w, h] : {std::pair{400, 600}, {1600, 300}, {800, 600}}) {
        host::Canvas::SetScreenSize(w, h);
        const Rect root = canvas->RootRect();
        EXPECT_GE(root.width, 799.9f) << w << "x" << h;
        EXPECT_GE(root.height, 599.9f) << w << "x" << h;
        // One side must still match the reference, or the canvas would have been scaled down
        // further than needed.
        EXPECT_TRUE(std::abs(root.width - 800) < 0.1f || std::abs(root.height - 600) < 0.1f);
    }
}

// A small button stays 9 mm across on the device's screen at any scale and density.
TEST_F(CanvasLayout, TouchTargetsKeepNineMillimetres) {
    auto& button = host::UiFactory::CreateButton(Root(), "Tiny", "x");
    // The height of 80 is enough in all four cases, so the width is what has to grow. At 96 dpi, 9
    // mm is about 34 pixels, at 326 dpi about 115.5, where the 20 units cover 40 pixels at scale
    // 2.
    button.Object().GetComponent<RectTransform>()->sizeDelta = {20, 80};
    for (auto [dpi, w, h] :
         {std::tuple{96.0f, 800, 600}, {96.0f, 400, 300}, {200.0f, 800, 600}, {326.0f, 1600, 1200}}) {
        host::DeviceInfo::SetDpi(dpi);
        host::Canvas::SetScreenSize(w, h);
        host::UiSystem::UpdateLayout();
        EXPECT_TRUE(host::TouchTarget::IsLargeEnough(button.Object())) << dpi << " dpi, " << w << "x" << h;
        const Rect r = host::UiSystem::ScreenRect(button.Object());
        EXPECT_NEAR(r.width, host::TouchTarget::MinimumPixels(), 0.5f);  // no larger than it needs
    }
    // Density and screen size are set through static calls, so the last loop values would
    // otherwise still apply here. At 96 dpi and scale 1, a width of 200 is far above the minimum
    // and must come out unchanged.
    host::DeviceInfo::SetDpi(96);
    host::Canvas::SetScreenSize(800, 600);
    button.Object().GetComponent<RectTransform>()->sizeDelta = {200, 80};  // the screen may still make it bigger
    host::UiSystem::UpdateLayout();
    EXPECT_EQ(host::UiSystem::ScreenRect(button.Object()).width, 200);
}

// A card of a caption, a field below it (a touch target), a text that may wrap, a row hidden and a
// button, placed from the card's top. In a window where controls grow to touch size and the text
// wraps, nothing covers anything; at the design's size, everything is where it was put.
class FlowCard : public UiTest {
  protected:
    FlowCard() {
        card.Rect().Anchor({0.5f, 0.5f}, {0, 0}, {400, 420});
        card.Object().AddComponent<host::FlowFromTop>();
        Place(caption.Rect(), 20, 30);
        Place(*field.Object().GetComponent<RectTransform>(), 54, 40);
        text.wrap = true;
        Place(text.Rect(), 104, 30);
        Place(*hidden.Object().GetComponent<RectTransform>(), 150, 60);
        hidden.Object().SetActive(false);
        Place(*button.Object().GetComponent<RectTransform>(), 230, 40);
    }
    static void Place(RectTransform& rect, float top, float height) {
        rect.Anchor({0.5f, 1}, {0, -top}, {360, height});
        rect.pivot = {0.5f, 1};
    }
    std::vector<Rect> Shown() {
        host::UiSystem::UpdateLayout();
        std::vector<Rect> rects;
        for (auto* object : {&caption.Object(), &field.Object(), &text.Object(), &button.Object()}) {
            rects.push_back(host::UiSystem::ScreenRect(*object));
        }
        return rects;
    }

    host::Image& card = host::UiFactory::CreateImage(Root(), "Card");
    host::Text& caption = host::UiFactory::CreateText(card.Object(), "Caption", "E-mail address", 24);
    host::InputField& field = host::UiFactory::CreateInputField(card.Object(), "Field", "name@example.org");
    host::Text& text = host::UiFactory::CreateText(card.Object(), "Text", "short", 24);
    host::Button& hidden = host::UiFactory::CreateButton(card.Object(), "Hidden", "Hidden");
    host::Button& button = host::UiFactory::CreateButton(card.Object(), "Button", "Go");
};

TEST_F(FlowCard, AtItsDesignSizeEveryChildStaysWherePutAndAHiddenRowGivesUpItsRoom) {
    host::DeviceInfo::SetDpi(10);  // touch size far below every control
    const auto rects = Shown();
    const Rect own = host::UiSystem::ScreenRect(card.Object());
    EXPECT_FLOAT_EQ(rects[0].y - own.y, 20);
    EXPECT_FLOAT_EQ(rects[1].y - own.y, 54);
    EXPECT_FLOAT_EQ(rects[2].y - own.y, 104);
    // The hidden row (150..210) gives up its room and the gap above it, 210 - 134 units.
    EXPECT_FLOAT_EQ(rects[3].y - own.y, 230 - 76);
    EXPECT_FLOAT_EQ(own.height, 420 - 76);
    host::DeviceInfo::SetDpi(96);
}

TEST_F(FlowCard, GrownControlsAndWrappedTextPushTheRowsBelowAndLengthenTheCard) {
    text.text = "A text long enough to break into three or four lines at this width, at least.";
    host::DeviceInfo::SetDpi(400);  // 9 mm is about 140 pixels
    const auto rects = Shown();
    for (size_t i = 1; i < rects.size(); ++i) {
        EXPECT_GE(rects[i].y, rects[i - 1].y + rects[i - 1].height) << "child " << i << " covers the one above";
    }
    EXPECT_GT(rects[2].height, 60) << "the text's box holds its lines";
    const Rect own = host::UiSystem::ScreenRect(card.Object());
    EXPECT_LE(rects[3].y + rects[3].height, own.y + own.height) << "the card holds its last row";
    host::DeviceInfo::SetDpi(96);
}

}  // namespace
