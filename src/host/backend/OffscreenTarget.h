#pragma once

#include <memory>
#include <string>

#include "host/backend/SdlRenderer.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace host {

// A drawing surface in memory (ARGB8888 + SDL's software renderer): screenshots and layout
// checks without a display, identical from run to run.
class OffscreenTarget {
  public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool IsValid() const { return renderer != nullptr; }
    Renderer& Draw() { return *renderer; }
    std::shared_ptr<Picture> Capture() const { return renderer ? renderer->ReadPixels() : nullptr; }

  private:
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
};

}  // namespace host
