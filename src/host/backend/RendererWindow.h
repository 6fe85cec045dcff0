#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/backend/SdlRenderer.h"
#include "host/backend/WindowTarget.h"

struct SDL_Renderer;

namespace host {

// A window drawn through an SDL renderer of its own (GL, with the display's vsync). Its back
// buffer is not kept from one frame to the next, so a frame that changed is drawn whole.
class RendererWindow : public WindowTarget {
  public:
    // Null when SDL has no renderer for the window.
    static std::unique_ptr<RendererWindow> Open(SDL_Window* window);
    ~RendererWindow() override;

    SdlRenderer& Draw() override { return *renderer; }
    bool KeepsPixels() const override { return false; }
    void Present(const std::vector<Rect>& areas) override;
    std::string Name() const override;
    // Whether the renderer itself runs on the processor (SDL's software renderer, llvmpipe).
    bool DrawsOnTheProcessor() const;

  private:
    explicit RendererWindow(SDL_Renderer* sdlRenderer);
    // GL's name for itself when the renderer is GL ("llvmpipe (LLVM 15.0.6, 256 bits)"), else null.
    const char* GlRenderer() const;

    SDL_Renderer* sdlRenderer;
    std::unique_ptr<SdlRenderer> renderer;
};

}  // namespace host
