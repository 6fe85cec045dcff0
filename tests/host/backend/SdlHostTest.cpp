// The window's own keys, sent as SDL events through the real event loop (SDL's dummy video driver
// here, a real window under xvfb-run).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "host/backend/SdlHost.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/InputRouter.h"
#include "host/ui/UiFactory.h"

namespace {

class SdlHostTest : public ::testing::Test {
  protected:
    SdlHostTest() {
        host::InputRouter::Reset();
        auto& canvas = host::UiFactory::CreateCanvas("Canvas");
        button = &host::UiFactory::CreateButton(canvas.Object(), "Button", "Press");
        button->onClick.Subscribe([this] { ++clicks; });
    }
    ~SdlHostTest() override { host::InputRouter::Reset(); }

    void SetUp() override {
        if (!window.IsValid()) GTEST_SKIP() << "no window can be opened here";
        host::InputRouter::SetSelected(button);
    }

    // A key pressed and let go with `modifiers` held, then a frame that reads them.
    void Press(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.sym = key;
            event.key.keysym.mod = modifiers;
            SDL_PushEvent(&event);
        }
        window.Frame();
    }

    host::SdlHost window{host::SdlHost::Options{}};
    host::Button* button = nullptr;
    int clicks = 0;
};

TEST_F(SdlHostTest, F11SwitchesToFullscreenAndBack) {
    EXPECT_FALSE(window.IsFullscreen());
    Press(SDLK_F11);
    EXPECT_TRUE(window.IsFullscreen());
    Press(SDLK_F11);
    EXPECT_FALSE(window.IsFullscreen());
    EXPECT_EQ(clicks, 0);
}

// Alt+Enter is the other usual chord for fullscreen; the focused button must not take it as Enter.
TEST_F(SdlHostTest, AltEnterSwitchesFullscreenWithoutPressingTheFocusedButton) {
    Press(SDLK_RETURN, KMOD_LALT);
    EXPECT_TRUE(window.IsFullscreen());
    EXPECT_EQ(clicks, 0);
    Press(SDLK_SPACE, KMOD_RALT);
    EXPECT_EQ(clicks, 0);
    Press(SDLK_RETURN);
    EXPECT_EQ(clicks, 1);
}

TEST(SdlHost, AWindowAskedSmallerThanTheScreensAllowOpensAtTheMinimum) {
    host::SdlHost::Options options;
    options.width = 200;
    options.height = 150;
    host::SdlHost window(options);
    if (!window.IsValid()) GTEST_SKIP() << "no window can be opened here";
    EXPECT_GE(host::Canvas::ScreenWidth(), host::SdlHost::MinimumWidth);
    EXPECT_GE(host::Canvas::ScreenHeight(), host::SdlHost::MinimumHeight);
}

}  // namespace
