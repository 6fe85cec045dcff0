#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/backend/SdlRenderer.h"
#include "host/backend/WindowTarget.h"

struct SDL_Renderer;

namespace host {

// A window drawn by the processor into its own surface (SDL's window framebuffer, shared memory
// with the X server), GL never loaded. The surface keeps its pixels, so a frame draws and sends
// only the areas that changed.
class SurfaceWindow : public WindowTarget {
  public:
    // Null when the window has no surface to draw into.
    static std::unique_ptr<SurfaceWindow> Open(SDL_Window* window);
    ~SurfaceWindow() override;

    SdlRenderer& Draw() override { return *renderer; }
    bool KeepsPixels() const override { return true; }
    void Present(const std::vector<Rect>& areas) override;
    void Resized() override;
    // The processor draws every changed pixel itself: 30 a second keeps motion smooth for a
    // child's eye at half the cost of the display's 60.
    double MostFramesPerSecond() const override { return 30; }
    std::string Name() const override { return "the window's surface, without GL"; }

  private:
    explicit SurfaceWindow(SDL_Window* window) : window(window) {}
    bool Attach();
    void Detach();

    SDL_Window* window;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
};

}  // namespace host
