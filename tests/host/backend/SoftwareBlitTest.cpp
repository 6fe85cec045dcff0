#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <vector>

#include "host/backend/HeadlessHost.h"
#include "host/backend/OffscreenTarget.h"
#include "host/core/HostObject.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/RectMask.h"
#include "host/ui/RectTransform.h"
#include "host/ui/UiFactory.h"
#include "host/ui/UiSystem.h"

namespace {

// Pictures drawn scaled, turned, tinted and clipped into the offscreen surface, on white.
class SoftwareBlitTest : public ::testing::Test {
  protected:
    SoftwareBlitTest() {
        host::Canvas::SetScreenSize(200, 200);
        canvas = &host::UiFactory::CreateCanvas("Canvas");
        canvas->referenceResolution = {200, 200};
        image = &host::UiFactory::CreateImage(canvas->Object(), "Picture");
        image->Rect().Anchor({0.5f, 0.5f}, {0, 0}, {100, 100});  // x and y 50..150
    }

    // 10 × 10: red on the left half, blue on the right, with a clear (black, alpha 0) border of one texel.
    static std::shared_ptr<host::Picture> Halves() {
        auto picture = host::Picture::Create(10, 10);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 10; ++x) {
                uint8_t* px = &picture->Pixels()[(y * 10 + x) * 4];
                const bool inside = x > 0 && y > 0 && x < 9 && y < 9;
                px[0] = inside && x < 5 ? 255 : 0;
                px[2] = inside && x >= 5 ? 255 : 0;
                px[3] = inside ? 255 : 0;
            }
        }
        return picture;
    }

    std::array<int, 3> At(int x, int y) {
        host::OffscreenTarget target(200, 200);
        host::UiSystem::Draw(target.Draw());
        auto shot = target.Capture();
        const uint8_t* px = &shot->Pixels()[(y * 200 + x) * 4];
        return {px[0], px[1], px[2]};
    }

    // Within the rounding of 8-bit blending.
    static ::testing::AssertionResult Near(std::array<int, 3> actual, std::array<int, 3> expected) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(actual[c] - expected[c]) > 2) {
                return ::testing::AssertionFailure() << actual[0] << "," << actual[1] << "," << actual[2];
            }
        }
        return ::testing::AssertionSuccess();
    }

    host::HeadlessHost host;
    host::Canvas* canvas = nullptr;
    host::Image* image = nullptr;
};

TEST_F(SoftwareBlitTest, ScaledPictureKeepsItsColoursAndHasNoDarkFringe) {
    image->SetPicture(Halves());
    EXPECT_TRUE(Near(At(70, 100), {255, 0, 0}));
    EXPECT_TRUE(Near(At(130, 100), {0, 0, 255}));
    // Where the red meets the clear border the edge fades to white, never through grey or black.
    for (int x = 50; x < 66; ++x) {
        const auto px = At(x, 100);
        EXPECT_GE(px[0], 252) << x;
        EXPECT_LE(std::abs(px[1] - px[2]), 2) << x;
    }
}

TEST_F(SoftwareBlitTest, TurnedMirroredAndTinted) {
    image->SetPicture(Halves());
    image->Rect().rotation = 90;  // counter-clockwise: the red left half goes to the bottom
    EXPECT_TRUE(Near(At(100, 130), {255, 0, 0}));
    EXPECT_TRUE(Near(At(100, 70), {0, 0, 255}));

    image->Rect().rotation = 0;
    image->Rect().localScale = {-1, 1};  // mirrored: red on the right
    EXPECT_TRUE(Near(At(130, 100), {255, 0, 0}));

    image->color = {1, 1, 1, 0.5f};  // half see-through over white
    EXPECT_TRUE(Near(At(130, 100), {255, 127, 127}));
}

TEST_F(SoftwareBlitTest, AMaskClipsThePicture) {
    auto& box = host::UiFactory::CreateEmpty(canvas->Object(), "Box");
    box.GetComponent<host::RectTransform>()->Anchor({0, 0}, {0, 0}, {100, 200});  // the left half of the screen
    box.AddComponent<host::RectMask>();
    auto& clipped = host::UiFactory::CreateImage(box, "Clipped");
    clipped.Rect().Anchor({1, 0.5f}, {0, 0}, {100, 100});
    clipped.Rect().pivot = {0.5f, 0.5f};  // x 50..150 like the other one, half outside the box
    clipped.Rect().rotation = 180;        // turned: the blue half on the left
    clipped.SetPicture(Halves());
    image->Object().SetActive(false);
    EXPECT_TRUE(Near(At(70, 100), {0, 0, 255}));
    EXPECT_TRUE(Near(At(130, 100), {255, 255, 255})) << "outside the mask";
}

// A still picture is filtered once and copied in later frames: what one target draws frame after
// frame, as the picture moves, changes and is tinted, is what a fresh target draws each time.
TEST_F(SoftwareBlitTest, LaterFramesDrawWhatAFreshTargetDraws) {
    auto picture = Halves();
    image->SetPicture(picture);
    image->Rect().Anchor({0.5f, 0.5f}, {0, 0}, {160, 160});  // large enough to be kept
    host::OffscreenTarget kept(200, 200);
    auto frame = [&kept] {
        host::UiSystem::Draw(kept.Draw());
        return kept.Capture()->Pixels();
    };
    auto fresh = [] {
        host::OffscreenTarget target(200, 200);
        host::UiSystem::Draw(target.Draw());
        return target.Capture()->Pixels();
    };
    const std::vector<std::function<void()>> changes = {
        [] {},
        [] {},  // the third identical frame is the first drawn from the copy
        [this] {
            image->Rect().anchoredPosition = {7, -3};
        },
        [&] {
            picture->Pixels()[(5 * 10 + 5) * 4 + 1] = 255;  // a green texel in the blue half
            image->PictureChanged();
        },
        [this] {
            image->color = {1, 1, 1, 0.5f};
        },
        [this] {
            image->color = {1, 1, 1, 0};
        },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        EXPECT_EQ(frame(), fresh()) << "frame " << i;
        EXPECT_EQ(frame(), fresh()) << "frame " << i << ", again";
    }
}

}  // namespace
