#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "host/ui/Button.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"

using host::Rect;
using host::RectTransform;
using host::Vec2;

namespace {

struct PlaceCase {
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
    image.Rect().Anchor({0, 1}, {20, -30}, {100, 50});  // top-left corner
    EXPECT_EQ(host::UiSystem::ScreenRect(image.Object()), (Rect{20, 30, 100, 50}));

    // Twice the size in both directions: everything doubles.
    host::Canvas::SetScreenSize(1600, 1200);
    EXPECT_EQ(host::UiSystem::ScreenRect(image.Object()), (Rect{40, 60, 200, 100}));

    // Wider only, matching height: the canvas grows in width, the box keeps its scale at the top-left.
    canvas->matchWidthOrHeight = 1;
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
    EXPECT_EQ(host::UiSystem::ScreenRect(inner.Object()), (Rect{210, 210, 380, 180}));
    panel.Rect().anchoredPosition = {100, 0};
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
