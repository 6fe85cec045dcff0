#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <vector>

#include "host/backend/HeadlessHost.h"
#include "host/backend/OffscreenTarget.h"
#include "host/backend/SoftwareBlit.h"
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

// A picture only scaled takes a quicker way than one turned; the two give the same pixels. The
// general way is forced by a shear too small to move any sample.
TEST(SoftwareBlitStraight, AScaledPictureHasThePixelsOfTheGeneralWay) {
    auto picture = host::Picture::Create(37, 23);
    auto& pixels = picture->Pixels();
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i * 73 + i / 4 * 11) % 256);
    for (size_t i = 3; i < pixels.size(); i += 40) pixels[i] = 0;  // some clear texels
    host::SoftwareBlit::Premultiplied image;
    host::SoftwareBlit::Premultiply(*picture, image);
    struct Case {
        const char* what;
        host::Transform2D map;
        host::Color tint;
        SDL_Rect source;
        SDL_Rect clip;
    };
    const std::vector<Case> cases = {
        {"twice the size", {2, 0, 0, 2, 10, 5}, host::Color::White(), {0, 0, 37, 23}, {0, 0, 120, 90}},
        {"smaller, off the pixel grid", {0.7f, 0, 0, 0.55f, 3.3f, 7.8f}, host::Color::White(), {0, 0, 37, 23},
         {0, 0, 120, 90}},
        {"stretched one way", {3.1f, 0, 0, 1, -4.5f, 2.25f}, host::Color::White(), {0, 0, 37, 23}, {0, 0, 120, 90}},
        {"tinted and see-through", {2.5f, 0, 0, 2.5f, 1, 1}, {0.2f, 0.9f, 0.6f, 0.7f}, {0, 0, 37, 23},
         {0, 0, 120, 90}},
        {"a piece of it, clipped", {1.5f, 0, 0, 1.5f, 20, 10}, host::Color::White(), {5, 3, 20, 15}, {25, 12, 30, 20}},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> drawn[2];
        for (int way = 0; way < 2; ++way) {
            SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 120, 90, 32, SDL_PIXELFORMAT_ARGB8888);
            SDL_FillRect(target, nullptr, 0xFF808080);
            host::Transform2D map = c.map;
            if (way == 1) map.c = 1e-30f;
            host::SoftwareBlit::Draw(*target, c.clip, image, c.source, map, c.tint);
            const auto* begin = static_cast<const uint32_t*>(target->pixels);
            drawn[way].assign(begin, begin + 120 * 90);
            SDL_FreeSurface(target);
        }
        EXPECT_EQ(drawn[0], drawn[1]) << c.what;
    }
}

}  // namespace
