/*
 * Runs the application in an SDL window: set-up and teardown, the frame loop, and the translation
 * of SDL events into calls on InputRouter. Frame takes the waiting events first, then steps the
 * host by the measured time, draws through FrameDrawer and lets the pacer wait. SDL reports the
 * mouse in window points while the interface works in renderer pixels, and pixelsPerPoint,
 * refreshed on each size change, converts between them. Set-up can stop early without a window or
 * a target; drawer is then null, which is what IsValid tests and what keeps Frame from running.
 */
#include "host/backend/SdlHost.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "host/audio/Audio.h"
#include "host/backend/FontMetrics.h"
#include "host/backend/FrameDrawer.h"
#include "host/backend/FramePacer.h"
#include "host/backend/FrameTimes.h"
#include "host/backend/SdlAudioBackend.h"
#include "host/backend/SdlClipboard.h"
#include "host/backend/SdlRenderer.h"
#include "host/backend/SdlSystemBrowser.h"
#include "host/core/Log.h"
#include "host/core/SceneManager.h"
#include "host/net/WebRequest.h"
#include "host/platform/AppFocus.h"
#include "host/ui/Canvas.h"
#include "host/ui/InputRouter.h"
#include "host/ui/ScreenCapture.h"
#include "host/ui/Selectable.h"
#include "host/ui/UiSystem.h"
#include "host/util/DeviceInfo.h"
#include "host/util/DurableWriter.h"

namespace host {

namespace {

constexpr double kLongestFrame = 0.1;  // a stall (window drag, breakpoint) does not jump the clock
constexpr int kMousePointer = 0;
// Stands in when SDL cannot tell the display's refresh rate.
constexpr double kUnknownDisplayRate = 60;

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
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        default:
            break;
    }
    if (code >= SDLK_0 && code <= SDLK_9) return Digit(code - SDLK_0);
    // SDL numbers the keypad 1 to 9 and then 0, so the range gives SDLK_KP_3 the digit 3 and zero
    // needs the case of its own below.
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return Digit(code - SDLK_KP_1 + 1);
    return code == SDLK_KP_0 ? Key::Digit0 : Key::Other;
}

// The editing chords: Ctrl+A, C, X, V and the older Ctrl+Insert, Shift+Insert and Shift+Delete.
Key Shortcut(const SDL_Keysym& key) {
    const bool ctrl = (key.mod & KMOD_CTRL) != 0, shift = (key.mod & KMOD_SHIFT) != 0;
    if (ctrl && key.sym == SDLK_a) return Key::SelectAll;
    if ((ctrl && key.sym == SDLK_c) || (ctrl && key.sym == SDLK_INSERT)) return Key::Copy;
    if ((ctrl && key.sym == SDLK_x) || (shift && key.sym == SDLK_DELETE)) return Key::Cut;
    if ((ctrl && key.sym == SDLK_v) || (shift && key.sym == SDLK_INSERT)) return Key::Paste;
    // Ctrl with a key that forms no chord still counts as that key, so Ctrl+Left arrives as Left.
    return ToKey(key.sym);
}

bool IsFullscreenChord(const SDL_Keysym& key) {
    const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
    return key.sym == SDLK_F11 || (enter && (key.mod & KMOD_ALT) != 0);
}

}  // namespace

SdlHost::SdlHost(const Options& opts) : options(opts) {
    FontMetrics::InstallShared();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("SDL host: cannot start video: ") + SDL_GetError());
        return;
    }
    Clipboard::Install(std::make_unique<SdlClipboard>());
    // The input method draws its own candidate list next to the caret.
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // The renderer draws flat pictures in order and never reads a depth or stencil buffer; at
    // 7680 × 4320 the default one took 130 MB.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    // GL attributes are read when the window is created, so both must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(options.width, MinimumWidth), std::max(options.height, MinimumHeight),
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::Error(std::string("SDL host: cannot open a window: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowMinimumSize(window, MinimumWidth, MinimumHeight);
    auto target = WindowTarget::Open(window, options.drawing);
    // Leaves drawer null, so the host reports itself invalid; the destructor still closes the
    // window.
    if (!target) return;
    drawer = std::make_unique<FrameDrawer>(std::move(target));
    frameTimes = std::make_unique<FrameTimes>();
    SDL_StopTextInput();  // on until a text field takes focus
    Audio::SetBackend(std::make_unique<SdlAudioBackend>());
    SystemBrowser::Install(std::make_unique<SdlSystemBrowser>());
    AddFrameHook([](double) { WebClient::Pump(); });
    AddFrameHook([](double) { DurableWriter::Pump(); });
    AddFrameHook([](double realDelta) { Audio::Advance(realDelta); });
    UpdateScreenSize();
    ReadDisplayDpi();
    // The pacer comes after the drawer because FrameRate asks the drawer's target for its limit.
    if (options.paced) pacer = std::make_unique<FramePacer>(FrameRate());
    // The clock starts once set-up is done, so the first frame's step does not include the time
    // spent opening the window.
    lastCounter = SDL_GetPerformanceCounter();
}

double SdlHost::FrameRate() const {
    // A rate set in the options wins outright, even above the display's. Otherwise the lower of
    // the two limits counts: a target limit of 30 on a 60 Hz display gives 30, and a target limit
    // of 0 means none, which gives 60.
    if (options.frameRate > 0) return options.frameRate;
    const double most = drawer->Target().MostFramesPerSecond();
    return most > 0 ? std::min(most, DisplayRate()) : DisplayRate();
}

double SdlHost::DisplayRate() const {
    SDL_DisplayMode mode{};
    return SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate
                                                                                 : kUnknownDisplayRate;
}

SdlHost::~SdlHost() {
    // The frame times exist once set-up got as far as a drawing target; before that there is
    // nothing to sum up.
    if (frameTimes) Log::Info("SDL host: " + frameTimes->Summary() + "; " + std::to_string(FramesShown()) + " shown");
    Clipboard::Install(nullptr);
    Audio::Reset();
    SystemBrowser::Install(nullptr);
    // The drawer owns the target that draws into the window, so it has to go before the window
    // does.
    drawer.reset();
    if (window) SDL_DestroyWindow(window);
    // Audio is not listed here because SdlAudioBackend starts and quits that subsystem itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlHost::Frame() {
    if (!IsValid()) return;
    const unsigned long long start = SDL_GetPerformanceCounter();
    // Counted before the events are handled, so a load caused by input is noticed as well as one
    // from the step.
    const long loadsBefore = SceneManager::LoadsDone();
    SDL_Event event;
    while (SDL_PollEvent(&event)) Dispatch(event);
    // The events are all in, so the mouse's last position goes out now, ahead of the step that may
    // depend on it.
    FlushMouseMotion();
    UpdateTextInput();

    const unsigned long long now = SDL_GetPerformanceCounter();
    // A normal 16 ms passes unchanged, while a stall of 2.5 s advances the host by 0.1 s.
    const double delta =
        std::min(kLongestFrame, (now - lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency()));
    lastCounter = now;
    Step(delta);

    drawer->Draw(options.background);
    // The capture is taken after the step, so it shows this frame's state.
    if (ScreenCapture::Pending()) ScreenCapture::Fulfil(drawer->Capture(options.background));
    // The frame that loads a scene (most are asked for within the frame itself) and the next,
    // which starts it, may take longer.
    const bool loaded = SceneManager::LoadsDone() != loadsBefore;
    // Measured before the pacer waits, so this is the time spent on the work and on showing the
    // frame, not the idle time that fills up the interval.
    frameTimes->Add((SDL_GetPerformanceCounter() - start) / static_cast<double>(SDL_GetPerformanceFrequency()),
                    loaded || loadedLastFrame);
    loadedLastFrame = loaded;
    if (pacer) pacer->EndFrame();
}

long SdlHost::FramesShown() const {
    return drawer ? drawer->FramesShown() : 0;
}

std::shared_ptr<Picture> SdlHost::Screenshot() {
    if (!IsValid()) return nullptr;
    return drawer->Capture(options.background);
}

bool SdlHost::IsFullscreen() const {
    // SDL's desktop fullscreen flag includes the bit of SDL_WINDOW_FULLSCREEN, so this one test
    // recognises both kinds.
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlHost::ToggleFullscreen() {
    if (!window) return;
    // The desktop's own mode: no change of video mode, so going back is instant and other windows keep theirs.
    if (SDL_SetWindowFullscreen(window, IsFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning(std::string("SDL host: cannot switch fullscreen: ") + SDL_GetError());
    }
}

// Without a window manager (or with one that ignores the hint) nothing else keeps the window from
// shrinking below the size the screens are laid out for.
void SdlHost::KeepMinimumSize() {
    // A fullscreen window takes its size from the desktop, which is not to be overruled.
    if (IsFullscreen()) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    // Setting the size brings another size event and with it another call; that one ends here once
    // the window is large enough.
    if (width >= MinimumWidth && height >= MinimumHeight) return;
    // Each side is raised on its own: 500 × 600 becomes 640 × 600.
    SDL_SetWindowSize(window, std::max(width, MinimumWidth), std::max(height, MinimumHeight));
}

void SdlHost::UpdateScreenSize() {
    if (!drawer) return;
    const SdlRenderer& renderer = drawer->Target().Draw();
    Canvas::SetScreenSize(renderer.Width(), renderer.Height());
    int points = 0, unused = 0;
    SDL_GetWindowSize(window, &points, &unused);
    // A window 1280 points wide with 2560 renderer pixels gives 2. A width of zero gives 1, so the
    // divisions in UpdateTextInput stay defined.
    pixelsPerPoint = points > 0 ? static_cast<float>(renderer.Width()) / static_cast<float>(points) : 1;
}

void SdlHost::ReadDisplayDpi() {
    float dpi = 0;
    const int display = SDL_GetWindowDisplayIndex(window);
    // Any failure, a DPI of zero included, leaves DeviceInfo with the value it already had, which
    // the warning names.
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || dpi <= 0) {
        Log::Warning(std::string("SDL host: the display does not report its DPI (") + SDL_GetError() +
                     "); touch targets are sized for " + std::to_string(static_cast<int>(DeviceInfo::Dpi())) + " dpi");
        return;
    }
    DeviceInfo::SetDpi(dpi);
    Log::Info("SDL host: the display has " + std::to_string(static_cast<int>(std::lround(dpi))) + " dpi");
}

Vec2 SdlHost::ToPixels(int x, int y) const {
    return {static_cast<float>(x) * pixelsPerPoint, static_cast<float>(y) * pixelsPerPoint};
}

void SdlHost::UpdateTextInput() {
    const bool wanted = InputRouter::WantsTextInput();
    if (wanted) {
        // The input method places its candidate list by the field being typed in.
        const Rect field = UiSystem::ScreenRect(InputRouter::Selected()->Object());
        // The reverse of ToPixels: SDL wants this area in window points, while the field's
        // rectangle is in pixels. At 2 pixels per point a field at x 300 is reported at 150.
        SDL_Rect area{static_cast<int>(field.x / pixelsPerPoint), static_cast<int>(field.y / pixelsPerPoint),
                      static_cast<int>(field.width / pixelsPerPoint), static_cast<int>(field.height / pixelsPerPoint)};
        SDL_SetTextInputRect(&area);
    }
    // The area above is renewed each frame, since the field can move or another can be selected,
    // but text input is started or stopped only when the need for it changes.
    if (wanted == textInputOn) return;
    textInputOn = wanted;
    if (wanted) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

void SdlHost::FlushMouseMotion() {
    // At most one move is sent per flush, and clearing it afterwards keeps the same move from
    // being sent again next frame.
    if (pendingMotion) InputRouter::PointerMove(kMousePointer, *pendingMotion);
    pendingMotion.reset();
}

void SdlHost::DispatchKey(const SDL_Event& event) {
    if (IsFullscreenChord(event.key.keysym)) {
        // Repeats are ignored, or holding the keys would switch back and forth. The release is
        // swallowed too, so the controls do not see half of a key press.
        if (event.type == SDL_KEYDOWN && !event.key.repeat) ToggleFullscreen();
        return;
    }
    // Only presses are dropped. A release goes on even with Alt held, so a key that went down
    // before Alt does not stay pressed.
    if (event.type == SDL_KEYDOWN && (event.key.keysym.mod & KMOD_ALT) != 0) return;
    const Key key = Shortcut(event.key.keysym);
    // An editing command is done when its chord goes down; the chord's keys may lift in any order.
    const bool command = key == Key::SelectAll || key == Key::Copy || key == Key::Cut || key == Key::Paste;
    if (event.type == SDL_KEYUP) {
        // The release of a command was already sent with its press, so a second one is left out
        // here.
        if (!command) InputRouter::KeyUp(key);
        return;
    }
    // Shift travels with the press as a modifier, so a control can tell Shift+Left from Left.
    InputRouter::KeyDown(key, {(event.key.keysym.mod & KMOD_SHIFT) != 0});
    // Sent at once because the later release may not look like the chord: if Ctrl is lifted before
    // C, that release is a plain C.
    if (command) InputRouter::KeyUp(key);
}

void SdlHost::DispatchWindow(uint8_t change) {
    switch (change) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // The minimum comes first, and the screen size is read last, after the drawer has been
            // told of the change, because it is taken from the drawer's target.
            KeepMinimumSize();
            drawer->Resized();
            UpdateScreenSize();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            drawer->Exposed();
            break;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            // The window may now be on a display with another pixel density, and touch targets are
            // sized from it.
            ReadDisplayDpi();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            AppFocus::OnFocusChanged.Invoke(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            AppFocus::OnFocusChanged.Invoke(false);
            break;
        default:
            break;
    }
}

void SdlHost::Dispatch(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            DispatchWindow(event.window.event);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // A move still waiting happened before this button event, so it has to arrive first;
            // otherwise a drag would end before its last move.
            FlushMouseMotion();
            // Touches arrive as finger events too; their mouse copies would press twice.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            const Vec2 at = ToPixels(event.button.x, event.button.y);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                InputRouter::PointerDown(kMousePointer, at);
            } else {
                InputRouter::PointerUp(kMousePointer, at);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            // A moving mouse sends many of these a frame; where it ends up is what matters.
            if (event.motion.which != SDL_TOUCH_MOUSEID) pendingMotion = ToPixels(event.motion.x, event.motion.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const int id = static_cast<int>(event.tfinger.fingerId) + 1;  // 0 is the mouse
            // SDL gives finger positions as fractions of the window, so they scale by the screen
            // size and not by pixelsPerPoint: 0.5 on a screen 2560 pixels wide is 1280.
            const Vec2 at{event.tfinger.x * Canvas::ScreenWidth(), event.tfinger.y * Canvas::ScreenHeight()};
            if (event.type == SDL_FINGERDOWN) InputRouter::PointerDown(id, at);
            if (event.type == SDL_FINGERUP) InputRouter::PointerUp(id, at);
            if (event.type == SDL_FINGERMOTION) InputRouter::PointerMove(id, at);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            int x = 0, y = 0;
            // The pointer's position is asked of SDL, in window points, so that the scroll reaches
            // what lies under the mouse.
            SDL_GetMouseState(&x, &y);
            // A flipped wheel reports the opposite sign, which is undone here. The precise value
            // keeps fractions of a notch from smooth wheels and touchpads.
            const float notches =
                event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY : event.wheel.preciseY;
            InputRouter::Wheel(ToPixels(x, y), notches);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            DispatchKey(event);
            break;
        case SDL_TEXTINPUT:
            InputRouter::TextInput(event.text.text);
            break;
        case SDL_TEXTEDITING:
            InputRouter::TextEditing(event.edit.text, event.edit.start);
            break;
        default:
            break;
    }
}

}  // namespace host
