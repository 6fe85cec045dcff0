#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/backend/WindowTarget.h"
#include "host/core/Host.h"
#include "host/ui/Color.h"
#include "host/ui/Geometry.h"
#include "host/ui/Picture.h"

struct SDL_Window;
union SDL_Event;

namespace host {

class FrameDrawer;
class FramePacer;
class FrameTimes;

// The real backend: an SDL window and renderer, SDL audio, and a frame loop at display rate that
// feeds mouse, touch, wheel, keys and the input method to the input router, steps the host with
// the measured frame time and draws the canvases. The window draws at the display's full pixel
// density (high-DPI) and reports the display's real dots per inch to DeviceInfo, so touch targets
// keep their size in millimetres. It cannot be made smaller than MinimumWidth × MinimumHeight, the
// smallest size every screen is laid out for: the window manager is told so, and a window made
// smaller where none enforces it is set back. F11 and Alt+Enter switch it to fullscreen and back;
// no key held with Alt reaches the controls (those chords are the desktop's and the window's).
class SdlHost : public Host {
  public:
    static constexpr int MinimumWidth = 640;
    static constexpr int MinimumHeight = 480;

    struct Options {
        std::string title = "Zibbo Phonics";
        int width = 1280;
        int height = 720;
        Color background = Color::White();
        // Frames a second when presenting does not wait for the display; 0: the display's rate (or
        // the drawing's limit, when lower).
        double frameRate = 0;
        bool paced = true;  // false only to measure what pacing saves
        WindowTarget::Kind drawing = WindowTarget::Kind::Automatic;
    };

    explicit SdlHost(const Options& options);
    ~SdlHost() override;

    bool IsValid() const { return drawer != nullptr; }
    // One frame: events, step with the time since the last frame, and the frame drawn and shown
    // where it changed (FrameDrawer). Closing the window requests a quit (QuitRequested).
    void Frame();
    // Frames drawn and shown since the window opened: a still screen shows none.
    long FramesShown() const;
    // The window's picture as it is drawn now (the canvases drawn again and read back).
    std::shared_ptr<Picture> Screenshot();
    bool IsFullscreen() const;
    void ToggleFullscreen();

  private:
    void Dispatch(const SDL_Event& event);
    void DispatchWindow(uint8_t change);
    void DispatchKey(const SDL_Event& event);
    void FlushMouseMotion();
    void UpdateTextInput();
    void UpdateScreenSize();
    void KeepMinimumSize();
    void ReadDisplayDpi();
    // Window coordinates (points) to renderer pixels, which differ on high-DPI displays.
    Vec2 ToPixels(int x, int y) const;
    double DisplayRate() const;
    // What the frame loop is held to: the options', else the display's or the drawing's limit.
    double FrameRate() const;

    Options options;
    SDL_Window* window = nullptr;
    std::unique_ptr<FrameDrawer> drawer;
    std::unique_ptr<FrameTimes> frameTimes;
    bool loadedLastFrame = true;  // the frame after a scene load starts the new scene
    unsigned long long lastCounter = 0;
    std::unique_ptr<FramePacer> pacer;
    bool textInputOn = false;
    float pixelsPerPoint = 1;
    std::optional<Vec2> pendingMotion;  // the mouse's last move this frame, not yet dispatched
};

}  // namespace host
