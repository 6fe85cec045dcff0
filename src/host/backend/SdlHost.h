#pragma once

#include <memory>
#include <string>

#include "host/core/Host.h"
#include "host/ui/Color.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace host {

class SdlRenderer;

// The real backend: an SDL window and renderer, SDL audio, and a frame loop at display rate that
// feeds mouse, touch and keys to the input router, steps the host with the measured frame time
// and draws the canvases.
class SdlHost : public Host {
  public:
    struct Options {
        std::string title = "Zibbo Phonics";
        int width = 1280;
        int height = 720;
        Color background = Color::White();
    };

    explicit SdlHost(const Options& options);
    ~SdlHost() override;

    // An error box for a fault that stops the app before a window opens; false when none can be shown.
    static bool ShowError(const std::string& title, const std::string& message);

    bool IsValid() const { return renderer != nullptr; }
    // One frame: events, step with the time since the last frame, draw, present. Closing the
    // window requests a quit (QuitRequested).
    void Frame();

  private:
    void Dispatch(const SDL_Event& event);
    void UpdateTextInput();
    void UpdateScreenSize();

    Options options;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    unsigned long long lastCounter = 0;
    bool textInputOn = false;
};

}  // namespace host
