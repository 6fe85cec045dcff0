#include "host/backend/SdlHost.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "host/audio/Audio.h"
#include "host/backend/SdlAudioBackend.h"
#include "host/backend/SdlRenderer.h"
#include "host/core/Log.h"
#include "host/net/WebRequest.h"
#include "host/platform/AppFocus.h"
#include "host/ui/Canvas.h"
#include "host/ui/InputRouter.h"
#include "host/ui/UiSystem.h"

namespace host {

namespace {

constexpr double kLongestFrame = 0.1;  // a stall (window drag, breakpoint) does not jump the clock
constexpr int kMousePointer = 0;

Key ToKey(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        default:
            return Key::Other;
    }
}

}  // namespace

SdlHost::SdlHost(const Options& opts) : options(opts) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("SDL host: cannot start video: ") + SDL_GetError());
        return;
    }
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, SDL_WINDOW_RESIZABLE);
    if (!window) {
        Log::Error(std::string("SDL host: cannot open a window: ") + SDL_GetError());
        return;
    }
    sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdlRenderer) sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer) {
        Log::Error(std::string("SDL host: cannot create a renderer: ") + SDL_GetError());
        return;
    }
    renderer = std::make_unique<SdlRenderer>(sdlRenderer);
    SDL_StopTextInput();  // on until a text field takes focus
    Audio::SetBackend(std::make_unique<SdlAudioBackend>());
    AddFrameHook([](double) { WebClient::Pump(); });
    AddFrameHook([](double realDelta) { Audio::Advance(realDelta); });
    UpdateScreenSize();
    lastCounter = SDL_GetPerformanceCounter();
}

bool SdlHost::ShowError(const std::string& title, const std::string& message) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

SdlHost::~SdlHost() {
    Audio::Reset();
    renderer.reset();
    if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlHost::Frame() {
    if (!IsValid()) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) Dispatch(event);
    UpdateTextInput();

    const unsigned long long now = SDL_GetPerformanceCounter();
    const double delta =
        std::min(kLongestFrame, (now - lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency()));
    lastCounter = now;
    Step(delta);

    UiSystem::Draw(*renderer, options.background);
    SDL_RenderPresent(sdlRenderer);
}

void SdlHost::UpdateScreenSize() {
    if (renderer) Canvas::SetScreenSize(renderer->Width(), renderer->Height());
}

void SdlHost::UpdateTextInput() {
    const bool wanted = InputRouter::WantsTextInput();
    if (wanted == textInputOn) return;
    textInputOn = wanted;
    if (wanted) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void SdlHost::Dispatch(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) AppFocus::OnFocusChanged.Invoke(true);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) AppFocus::OnFocusChanged.Invoke(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Touches arrive as finger events too; their mouse copies would press twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            const Vec2 at{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                InputRouter::PointerDown(kMousePointer, at);
            } else {
                InputRouter::PointerUp(kMousePointer, at);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                InputRouter::PointerMove(kMousePointer,
                                         {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const int id = static_cast<int>(event.tfinger.fingerId) + 1;  // 0 is the mouse
            const Vec2 at{event.tfinger.x * Canvas::ScreenWidth(), event.tfinger.y * Canvas::ScreenHeight()};
            if (event.type == SDL_FINGERDOWN) InputRouter::PointerDown(id, at);
            if (event.type == SDL_FINGERUP) InputRouter::PointerUp(id, at);
            if (event.type == SDL_FINGERMOTION) InputRouter::PointerMove(id, at);
            break;
        }
        case SDL_KEYDOWN:
            InputRouter::KeyDown(ToKey(event.key.keysym.sym));
            break;
        case SDL_KEYUP:
            InputRouter::KeyUp(ToKey(event.key.keysym.sym));
            break;
        case SDL_TEXTINPUT:
            InputRouter::TextInput(event.text.text);
            break;
        default:
            break;
    }
}

}  // namespace host
