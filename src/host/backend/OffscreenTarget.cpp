/*
 * Pairs an in-memory surface with SDL's software renderer, so frames can be drawn and read back
 * without a window.
 */
#include "host/backend/OffscreenTarget.h"

#include <SDL2/SDL.h>

#include "host/core/Log.h"

namespace host {

OffscreenTarget::OffscreenTarget(int width, int height) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface) sdlRenderer = SDL_CreateSoftwareRenderer(surface);
    // Covers a failed surface too, since sdlRenderer then stays null; renderer is left empty and
    // IsValid() answers false.
    if (!sdlRenderer) {
        Log::Error(std::string("Renderer: cannot create an offscreen surface: ") + SDL_GetError());
        return;
    }
    renderer = std::make_unique<SdlRenderer>(sdlRenderer, surface);
}

OffscreenTarget::~OffscreenTarget() {
    renderer.reset();  // its textures belong to the SDL renderer
    if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
    if (surface) SDL_FreeSurface(surface);
}

}  // namespace host
