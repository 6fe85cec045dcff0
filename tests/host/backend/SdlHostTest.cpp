// The window's own keys, sent as SDL events through the real event loop (SDL's dummy video driver
// here, a real window under xvfb-run).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>
#include <utility>

#include "host/backend/OffscreenTarget.h"
#include "host/backend/SdlHost.h"
#include "host/core/HostObject.h"
#include "host/core/Log.h"
#include "host/core/SceneManager.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "host/ui/InputRouter.h"
#include "host/ui/RectTransform.h"
#include "host/ui/Text.h"
#include "host/ui/UiFactory.h"
#include "host/ui/UiSystem.h"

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

// A still screen costs no drawing; a change is drawn and shown in the frame it happens in.
TEST_F(SdlHostTest, AFrameIsShownOnlyWhenTheScreenChanged) {
    window.Frame();
    const long first = window.FramesShown();
    EXPECT_GE(first, 1);
    for (int i = 0; i < 5; ++i) window.Frame();
    EXPECT_EQ(window.FramesShown(), first);
    button->Object().GetComponentInChildren<host::Text>()->text = "Pressed";
    window.Frame();
    EXPECT_EQ(window.FramesShown(), first + 1);
}

// The one window open: the newest id that still names a window.
SDL_Window* TheWindow() {
    SDL_Window* found = nullptr;
    for (Uint32 id = 1; id < 256; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) found = window;
    }
    return found;
}

// Drawn bit by bit as it changed, through a resize, the window holds what a fresh frame would show.
TEST_F(SdlHostTest, AWindowDrawnOnlyWhereItChangedShowsTheWholeFrame) {
    auto& moving =
        host::UiFactory::CreateImage(*button->Object().Parent(), "Moving", host::Color::FromBytes(200, 40, 40));
    moving.Rect().Anchor({0, 0}, {40, 40}, {60, 60});
    window.Frame();
    for (int i = 0; i < 4; ++i) {
        moving.Rect().anchoredPosition.x += 25;
        window.Frame();
    }
    ASSERT_NE(TheWindow(), nullptr);
    SDL_SetWindowSize(TheWindow(), 700, 500);
    window.Frame();
    ASSERT_EQ(host::Canvas::ScreenWidth(), 700);
    moving.color = host::Color::FromBytes(40, 160, 40);
    window.Frame();
    const auto shown = window.Screenshot();
    host::OffscreenTarget fresh(shown->Width(), shown->Height());
    host::UiSystem::Draw(fresh.Draw());
    const auto expected = fresh.Capture();
    ASSERT_EQ(shown->Pixels().size(), expected->Pixels().size());
    size_t differing = 0;
    for (size_t i = 0; i < shown->Pixels().size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) differing += shown->Pixels()[i + c] != expected->Pixels()[i + c];
    }
    EXPECT_EQ(differing, 0u);
}

// A scene asked for by what runs in a frame is loaded at that frame's end: a slow load is the
// scene load's, not a stall in the middle of a scene.
TEST(SdlHost, AFrameThatLoadsASceneIsTimedAsASceneLoad) {
    host::LogCapture log;
    {
        host::SdlHost window{host::SdlHost::Options{}};
        if (!window.IsValid()) GTEST_SKIP() << "no window can be opened here";
        host::SceneManager::Register("Slow", [] { std::this_thread::sleep_for(std::chrono::milliseconds(60)); });
        for (int i = 0; i < 3; ++i) window.Frame();
        bool asked = false;
        const int hook = window.AddFrameHook([&asked](double) {
            if (!std::exchange(asked, true)) host::SceneManager::LoadScene("Slow");
        });
        for (int i = 0; i < 3; ++i) window.Frame();
        window.RemoveFrameHook(hook);
    }
    host::SceneManager::Reset();
    std::smatch found;
    const std::string all = log.All();
    ASSERT_TRUE(
        std::regex_search(all, found, std::regex(R"((\d+) over 33 ms outside scene loads .*at a scene load (\d+) ms)")))
        << all;
    EXPECT_EQ(found[1], "0");
    EXPECT_GE(std::stoi(found[2]), 60);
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
