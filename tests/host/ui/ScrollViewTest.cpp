/*
 * Tests scrolling lists by wheel, drag, flick and keys, and the drop-down whose list scrolls in
 * the same way. The main fixture fills a view with buttons that record their own number when
 * pressed, so a test can tell which rows could be reached as well as how far the view moved.
 * Pointer and key events go in through the input router or the driver, and frames are run between
 * them where time matters, as in a drag or a coasting flick. The drop-down tests start from the
 * plain UI fixture instead.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiTestFixture.h"
#include "host/backend/OffscreenTarget.h"
#include "host/ui/Button.h"
#include "host/ui/Dropdown.h"
#include "host/ui/LayoutElement.h"
#include "host/ui/RectTransform.h"
#include "host/ui/ScrollRect.h"
#include "host/ui/Text.h"
#include "host/ui/UiDriver.h"
#include "host/ui/UiSystem.h"

using host::InputRouter;
using host::Key;
using host::UiDriver;

namespace {

// The rows are 50 × 60 = 3,000 high, so in a view of 300 the offset runs from 0 to 2,700. The
// expected rows and the numbers of wheel steps and drags below depend on both constants.
constexpr int kRows = 50;
constexpr float kRowHeight = 60;

// A 400 × 300 view of 50 rows of 60: five rows show at a time.
class ScrollViewTest : public UiTest {
  public:
    // The members are public because the scroll cases further down are plain lambdas that get the
    // fixture from outside and call DragUp on it. The view stands centred at x 200..600, y
    // 150..450.
    ScrollViewTest() : view(host::UiFactory::CreateScrollView(Root(), "List")) {
        view.Object().GetComponent<host::RectTransform>()->Anchor({0.5f, 0.5f}, {0, 0}, {400, 300});
        for (int i = 0; i < kRows; ++i) {
            auto& row = host::UiFactory::CreateButton(view.content->Object(), "Row" + std::to_string(i),
                                                      "Row " + std::to_string(i));
            row.Object().GetComponent<host::LayoutElement>()->preferredSize = {0, kRowHeight};
            // The number is captured by value, as the loop variable is gone by the time a row is
            // pressed.
            row.onClick.Subscribe([this, i] { clicked.push_back(i); });
        }
        // Tests read the largest offset and the rows' rectangles before they run a frame, so the
        // layout is brought up to date here.
        host::UiSystem::UpdateLayout();
    }

    std::string RowPath(int i) const { return "Canvas/List/Viewport/Content/Row" + std::to_string(i); }
    // Takes the viewport, the part through which the rows show, and not the whole content, most of
    // which lies outside it.
    host::Rect ViewRect() const { return host::UiSystem::ScreenRect(*view.viewport); }

    // Drags a finger from the middle of the view upwards by `distance`, in small steps.
    void DragUp(float distance, int steps = 10) {
        // Read once before moving, so all steps count from the same point.
        const host::Vec2 start = ViewRect().Center();
        InputRouter::PointerDown(3, start);
        for (int k = 1; k <= steps; ++k) {
            // Screen y falls as the finger goes up. A drag of 250 in 40 steps moves 6.25 pixels a
            // frame, one of 100 in the default 10 steps moves 10.
            InputRouter::PointerMove(3, {start.x, start.y - distance * k / steps});
            host.RunFrames(1);
        }
        // Lets go where the last move ended, so the release adds no distance of its own.
        InputRouter::PointerUp(3, {start.x, start.y - distance});
    }

    host::ScrollRect& view;
    std::vector<int> clicked;
};

TEST_F(ScrollViewTest, OnlyTheRowsInTheViewCanBePressed) {
    EXPECT_FLOAT_EQ(view.MaxOffset().y, kRows * kRowHeight - 300);
    // Row 4 covers 240..300 of the content and just fits; row 5 begins at 300, the first one out
    // of view.
    EXPECT_TRUE(UiDriver::Click(RowPath(4)));
    const auto hidden = UiDriver::Click(RowPath(5));
    EXPECT_FALSE(hidden);
    EXPECT_EQ(clicked, (std::vector<int>{4}));
}

// One way of scrolling to the end. The name becomes the last part of the test's name, so it must
// be unique and hold only letters, digits and underscores.
struct ReachCase {
    const char* name;
    std::function<void(ScrollViewTest&)> scroll;
};

class ReachTheLastRow : public ScrollViewTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(ReachTheLastRow, ByEveryWayOfScrolling) {
    GetParam().scroll(*this);
    host.RunFrames(60);  // any flick coasts to its end
    // The drags add up to more than the view can scroll, 2,750 against 2,700, so this also shows
    // that the offset stops at its limit.
    EXPECT_FLOAT_EQ(view.Offset().y, view.MaxOffset().y);
    const host::Rect last = host::UiSystem::ScreenRect(*host::UiSystem::Find(RowPath(kRows - 1)));
    EXPECT_GE(last.y, ViewRect().y - 0.5f);
    EXPECT_LE(last.y + last.height, ViewRect().y + ViewRect().height + 0.5f);
    // Drops whatever the scrolling itself may have pressed, so that the list below holds this one
    // click.
    clicked.clear();
    EXPECT_TRUE(UiDriver::Click(RowPath(kRows - 1)));
    EXPECT_FALSE(UiDriver::Click(RowPath(0)));
    EXPECT_EQ(clicked, (std::vector<int>{kRows - 1}));
}

INSTANTIATE_TEST_SUITE_P(ScrollView, ReachTheLastRow,
                         ::testing::Values(ReachCase{"Wheel",
                                                     [](ScrollViewTest&) {
                                                         // 40 steps must cover 2,700 pixels, so the case
                                                         // needs at least 67.5 pixels from each.
                                                         for (int i = 0; i < 40; ++i)
                                                             UiDriver::Wheel("Canvas/List", -1);
                                                     }},
                                           ReachCase{"Drag",
                                                     [](ScrollViewTest& t) {
                                                         // Slow drags (no flick) of 250 px each: 11 of them pass 2,700.
                                                         for (int i = 0; i < 11; ++i) t.DragUp(250, 40);
                                                     }},
                                           ReachCase{"ArrowKeys",
                                                     [](ScrollViewTest&) {
                                                         // Tab selects Row0, and 49 presses of Down go on
                                                         // from there to Row49.
                                                         UiDriver::PressKey(Key::Tab);
                                                         for (int i = 1; i < kRows; ++i) UiDriver::PressKey(Key::Down);
                                                     }},
                                           ReachCase{"EndKey",
                                                     [](ScrollViewTest&) {
                                                         UiDriver::PressKey(Key::Tab);
                                                         UiDriver::PressKey(Key::End);
                                                     }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollViewTest, KeysSelectTheRowTheyScrollTo) {
    UiDriver::PressKey(Key::Tab);
    UiDriver::PressKey(Key::End);
    ASSERT_TRUE(InputRouter::Selected());
    EXPECT_EQ(InputRouter::Selected()->Object().Name(), "Row49");
    // Presses Row49. The check at the end finds that one click alone, so moving the selection
    // afterwards presses nothing.
    UiDriver::PressKey(Key::Return);
    UiDriver::PressKey(Key::PageUp);
    // At the end Row45 is the first row shown (2,700 / 60). Row41 is four rows higher, one fewer
    // than the five that fit; a step of a full page would give Row40.
    EXPECT_EQ(InputRouter::Selected()->Object().Name(), "Row41");  // the first row shown after a page up
    UiDriver::PressKey(Key::Home);
    EXPECT_FLOAT_EQ(view.Offset().y, 0);
    EXPECT_EQ(InputRouter::Selected()->Object().Name(), "Row0");
    EXPECT_EQ(clicked, (std::vector<int>{49}));
}

// A button right below the view, as "+ New child" lies below the list of children: rows scrolled
// out below the view lie under it, and must still be reached by Tab, one after the other.
TEST_F(ScrollViewTest, TabReachesEveryRowInOrderPastAButtonBelowTheView) {
    auto& add = host::UiFactory::CreateButton(Root(), "Add", "Add");
    // The centre is 200 below the canvas centre, so the button covers y 450..550 and touches the
    // view's lower edge at 450.
    add.Object().GetComponent<host::RectTransform>()->Anchor({0.5f, 0.5f}, {0, -200}, {400, 100});
    std::vector<std::string> reached;
    // One press more than there are rows: 50 for the rows and the last for the button.
    for (int i = 0; i <= kRows; ++i) {
        UiDriver::PressKey(Key::Tab);
        reached.push_back(InputRouter::Selected()->Object().Name());
    }
    std::vector<std::string> expected;
    for (int i = 0; i < kRows; ++i) expected.push_back("Row" + std::to_string(i));
    expected.push_back("Add");
    EXPECT_EQ(reached, expected);
}

// The row reached lies against the view's edge, which cuts off anything drawn outside it: its
// ring is drawn inside the row, on all four sides.
TEST_F(ScrollViewTest, TheFocusRingOfAScrolledToRowShowsWhole) {
    // Row7 ends at 8 × 60 = 480 in the content, so the view must have scrolled by at least 180 to
    // show it whole.
    for (int i = 0; i < 8; ++i) UiDriver::PressKey(Key::Tab);
    ASSERT_EQ(InputRouter::Selected()->Object().Name(), "Row7");
    host::OffscreenTarget target(800, 600);
    ASSERT_TRUE(target.IsValid());
    host::UiSystem::Draw(target.Draw());
    const auto shot = target.Capture();
    const host::Rect row = host::UiSystem::ScreenRect(*host::UiSystem::Find(RowPath(7)));
    const auto isRing = [&](float x, float y) {
        const uint8_t* px = &shot->Pixels()[(static_cast<int>(y) * shot->Width() + static_cast<int>(x)) * 4];
        return px[0] == 20 && px[1] == 50 && px[2] == 110;
    };
    const host::Vec2 mid = row.Center();
    // Looks at the second pixel from each edge: x + 1 on the left and x + width - 2 on the right,
    // where the last column is x + width - 1.
    EXPECT_TRUE(isRing(row.x + 1, mid.y)) << "left";
    EXPECT_TRUE(isRing(row.x + row.width - 2, mid.y)) << "right";
    EXPECT_TRUE(isRing(mid.x, row.y + 1)) << "top";
    EXPECT_TRUE(isRing(mid.x, row.y + row.height - 2)) << "bottom";
}

// A drag starting on a row scrolls instead of pressing it, and a flick coasts on and slows down.
TEST_F(ScrollViewTest, ADragIsNoPressAndAFlickCoasts) {
    const host::Vec2 start = ViewRect().Center();
    InputRouter::PointerDown(3, start);
    // Two moves of 100 pixels, one frame each, leave the finger fast at its release. The slow
    // drags above move 6.25 a frame so as not to coast.
    InputRouter::PointerMove(3, {start.x, start.y - 100});
    host.RunFrames(1);
    InputRouter::PointerMove(3, {start.x, start.y - 200});
    host.RunFrames(1);
    InputRouter::PointerUp(3, {start.x, start.y - 200});
    EXPECT_TRUE(clicked.empty());
    const float released = view.Offset().y;
    // Until the release the content follows the finger one to one.
    EXPECT_NEAR(released, 200, 0.01f);
    host.RunFrames(10);
    const float coasting = view.Offset().y;
    EXPECT_GT(coasting, released);
    host.RunFrames(10);
    // The second ten frames must cover less ground than the first ten.
    EXPECT_LT(view.Offset().y - coasting, coasting - released);
    host.RunSeconds(10);
    const float stopped = view.Offset().y;
    host.RunFrames(10);
    // Compared exactly: the coasting has to end, not merely become too slow to notice.
    EXPECT_EQ(view.Offset().y, stopped);
}

TEST_F(ScrollViewTest, AShortWobbleIsStillAClick) {
    const host::Vec2 at = host::UiSystem::ScreenRect(*host::UiSystem::Find(RowPath(2))).Center();
    InputRouter::PointerDown(0, at);
    // A move of about 3.6 pixels, which must stay below the distance that turns a press into a
    // drag.
    InputRouter::PointerMove(0, {at.x + 2, at.y - 3});
    InputRouter::PointerUp(0, {at.x + 2, at.y - 3});
    EXPECT_EQ(clicked, (std::vector<int>{2}));
    EXPECT_EQ(view.Offset().y, 0);
}

// Twelve children in a choice list: all of them can be reached, not only the rows that fit.
TEST_F(UiTest, ADropdownOfTwelveScrollsToItsLastOption) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("Child " + std::to_string(i));
    auto& dropdown = host::UiFactory::CreateDropdown(Root(), "Users", names);
    dropdown.Object().GetComponent<host::RectTransform>()->Anchor({0.5f, 1}, {0, -20}, {300, 50});
    ASSERT_TRUE(UiDriver::Click("Canvas/Users"));
    ASSERT_TRUE(dropdown.ListView());
    // Shows that the last option starts out of view, so the click after the wheel steps really
    // depends on scrolling.
    EXPECT_FALSE(UiDriver::Click("Canvas/UsersList/Viewport/Content/Option11"));
    for (int i = 0; i < 10; ++i) UiDriver::Wheel("Canvas/UsersList", -1);
    ASSERT_TRUE(UiDriver::Click("Canvas/UsersList/Viewport/Content/Option11"));
    EXPECT_EQ(dropdown.Value(), 11);
    EXPECT_EQ(dropdown.captionText->text, "Child 11");
    // The list need not vanish within the click itself, so a frame runs before it is looked up.
    host.RunFrames(1);
    EXPECT_EQ(host::UiSystem::Find("Canvas/UsersList"), nullptr);
}

TEST_F(UiTest, TheKeysOpenADropdownAndChooseInIt) {
    auto& dropdown = host::UiFactory::CreateDropdown(Root(), "Age", {"Choose", "3-4", "5-6", "7-8"});
    dropdown.Object().GetComponent<host::RectTransform>()->sizeDelta = {200, 50};
    UiDriver::PressKey(Key::Tab);
    UiDriver::PressKey(Key::Return);
    ASSERT_TRUE(dropdown.IsExpanded());
    UiDriver::PressKey(Key::Down);
    UiDriver::PressKey(Key::Down);
    UiDriver::PressKey(Key::Return);
    // The list opens on the current choice, index 0, and two presses of Down lead to index 2,
    // "5-6".
    EXPECT_EQ(dropdown.Value(), 2);
    EXPECT_FALSE(dropdown.IsExpanded());
    // The selection is back on the drop-down, which is why the next Return opens it again. Escape
    // then closes it and keeps the value.
    EXPECT_EQ(InputRouter::Selected(), &dropdown);
    UiDriver::PressKey(Key::Return);
    InputRouter::KeyDown(Key::Escape);
    host.RunFrames(1);
    EXPECT_FALSE(dropdown.IsExpanded());
    EXPECT_EQ(dropdown.Value(), 2);
}

}  // namespace
