#include <gtest/gtest.h>

#include "UiTestFixture.h"
#include "host/backend/OffscreenTarget.h"
#include "host/ui/Image.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiSystem.h"

namespace {

using host::Rect;
using host::Vec2;

// A 200 × 40 bar in the middle of the 800 × 600 canvas, turned and scaled about its pivot.
class WidgetTransform : public UiTest {
  protected:
    WidgetTransform() {
        bar = &host::UiFactory::CreateImage(Root(), "Bar", host::Color::FromBytes(220, 30, 30));
        bar->Rect().Anchor({0.5f, 0.5f}, {0, 0}, {200, 40});
    }

    std::shared_ptr<host::Picture> Draw() {
        host::OffscreenTarget target(800, 600);
        host::UiSystem::Draw(target.Draw());
        return target.Capture();
    }
    static bool IsRed(const host::Picture& p, int x, int y) {
        const uint8_t* px = &p.Pixels()[(y * p.Width() + x) * 4];
        return px[0] > 180 && px[1] < 90 && px[2] < 90;
    }

    host::Image* bar = nullptr;
};

TEST_F(WidgetTransform, QuarterTurnAboutTheCentreStandsTheBarUp) {
    bar->Rect().rotation = 90;
    EXPECT_EQ(host::UiSystem::HitTest({400, 220}), bar);      // above the centre: only the turned bar is there
    EXPECT_EQ(host::UiSystem::HitTest({480, 300}), nullptr);  // where the flat bar was
    const Rect bounds = host::UiSystem::ScreenRect(bar->Object());
    EXPECT_NEAR(bounds.x, 380, 0.01);
    EXPECT_NEAR(bounds.y, 200, 0.01);
    EXPECT_NEAR(bounds.width, 40, 0.01);
    EXPECT_NEAR(bounds.height, 200, 0.01);

    auto shot = Draw();
    EXPECT_TRUE(IsRed(*shot, 400, 215));
    EXPECT_TRUE(IsRed(*shot, 400, 385));
    EXPECT_FALSE(IsRed(*shot, 470, 300));
}

TEST_F(WidgetTransform, SmallTurnIsCounterClockwise) {
    bar->Rect().rotation = 30;
    auto shot = Draw();
    // Counter-clockwise on screen lifts the right end (smaller y) and drops the left end.
    EXPECT_TRUE(IsRed(*shot, 480, 255));
    EXPECT_FALSE(IsRed(*shot, 480, 345));
    EXPECT_TRUE(IsRed(*shot, 320, 345));
}

TEST_F(WidgetTransform, ScaleActsAboutThePivotAndCarriesTheChildren) {
    bar->Rect().pivot = {0, 0.5f};  // the left end stays put
    bar->Rect().localScale = {2, 1};
    auto& dot = host::UiFactory::CreateImage(bar->Object(), "Dot", host::Color::Black());
    dot.Rect().Anchor({1, 0.5f}, {-10, 0}, {20, 20});
    dot.Rect().pivot = {0.5f, 0.5f};  // centred 10 px inside the bar's right end
    // Laid out, the bar spans x 400..600; scaled from its left end it spans 400..800.
    EXPECT_EQ(host::UiSystem::ScreenRect(bar->Object()), (Rect{400, 280, 400, 40}));
    EXPECT_EQ(host::UiSystem::ScreenRect(dot.Object()), (Rect{760, 290, 40, 20}));
    EXPECT_EQ(host::UiSystem::HitTest({780, 300}), &dot);
    EXPECT_EQ(host::UiSystem::HitTest({700, 300}), bar);
    auto shot = Draw();
    EXPECT_TRUE(IsRed(*shot, 700, 300));
    EXPECT_FALSE(IsRed(*shot, 399, 300));
}

TEST_F(WidgetTransform, MirroredAndTurnedParentsCompose) {
    auto& child = host::UiFactory::CreateImage(bar->Object(), "End", host::Color::Black());
    child.Rect().Anchor({1, 0.5f}, {-10, 0}, {20, 20});
    child.Rect().pivot = {0.5f, 0.5f};  // 90 px right of the bar's centre
    bar->Rect().localScale = {-1, 1};   // mirrored: the end is now on the left
    EXPECT_NEAR(host::UiSystem::ScreenRect(child.Object()).Center().x, 310, 0.01);
    bar->Rect().rotation = 90;  // then turned a quarter counter-clockwise: the left end goes down
    const Vec2 centre = host::UiSystem::ScreenRect(child.Object()).Center();
    EXPECT_NEAR(centre.x, 400, 0.01);
    EXPECT_NEAR(centre.y, 390, 0.01);
}

}  // namespace
