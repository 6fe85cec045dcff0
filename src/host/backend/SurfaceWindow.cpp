#include "host/backend/SurfaceWindow.h"

#include <SDL2/SDL.h>

#include <cmath>

#include "host/backend/SdlRenderer.h"
#include "host/core/Log.h"

namespace host {

std::unique_ptr<SurfaceWindow> SurfaceWindow::Open(SDL_Window* window) {
    // Without this SDL may show the surface through a GL texture, which is what this avoids.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    std::unique_ptr<SurfaceWindow> made(new SurfaceWindow(window));
    return made->Attach() ? std::move(made) : nullptr;
}

SurfaceWindow::~SurfaceWindow() {
    Detach();
}

bool SurfaceWindow::Attach() {
    SDL_Surface* surface = SDL_GetWindowSurface(window);  // the window's; SDL frees it
    if (surface) sdlRenderer = SDL_CreateSoftwareRenderer(surface);
    if (!sdlRenderer) {
        Log::Error(std::string("SDL host: cannot draw into the window's surface: ") + SDL_GetError());
        return false;
    }
    renderer = std::make_unique<SdlRenderer>(sdlRenderer, surface);
    return true;
}

void SurfaceWindow::Detach() {
    renderer.reset();  // its textures belong to the SDL renderer
    if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
    sdlRenderer = nullptr;
}

// The surface of the old size is gone with the resize; the new one starts blank.
void SurfaceWindow::Resized() {
    Detach();
    Attach();
}

void SurfaceWindow::Present(const std::vector<Rect>& areas) {
    SDL_RenderFlush(sdlRenderer);
    std::vector<SDL_Rect> rects;
    for (const Rect& area : areas) {
        const int left = static_cast<int>(std::floor(area.x)), top = static_cast<int>(std::floor(area.y));
        rects.push_back({left, top, static_cast<int>(std::ceil(area.x + area.width)) - left,
                         static_cast<int>(std::ceil(area.y + area.height)) - top});
    }
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window, rects.data(), static_cast<int>(rects.size()));
}

}  // namespace host
