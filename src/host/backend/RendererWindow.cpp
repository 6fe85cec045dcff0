/*
 * Shows a window through an SDL renderer created for it, accelerated where SDL can make one and in
 * software otherwise. Open makes the SDL renderer and hands it to the constructor, which wraps it
 * in the SdlRenderer that frames are drawn with; Present then shows the result. Name and
 * DrawsOnTheProcessor both ask SDL what it made and, for a GL renderer, ask GL as well.
 */
#include "host/backend/RendererWindow.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "host/backend/SdlRenderer.h"

namespace host {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
using GlGetString = const unsigned char* (*)(unsigned);

// Mesa's names for its renderers that run on the processor.
bool IsProcessorGl(const char* name) {
    // A substring is enough, since GL may add details after the name: "llvmpipe (LLVM 15.0.6, 256
    // bits)" matches "llvmpipe".
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
        if (std::strstr(name, software)) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<RendererWindow> RendererWindow::Open(SDL_Window* window) {
    SDL_Renderer* made = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // The fallback does not ask for vsync, so nothing here makes presenting wait for the display.
    if (!made) made = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return made ? std::unique_ptr<RendererWindow>(new RendererWindow(made)) : nullptr;
}

RendererWindow::RendererWindow(SDL_Renderer* sdlRenderer)
    : sdlRenderer(sdlRenderer), renderer(std::make_unique<SdlRenderer>(sdlRenderer)) {}

RendererWindow::~RendererWindow() {
    renderer.reset();  // its textures belong to the SDL renderer
    SDL_DestroyRenderer(sdlRenderer);
}

void RendererWindow::Present(const std::vector<Rect>&) {
    SDL_RenderPresent(sdlRenderer);
}

std::string RendererWindow::Name() const {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdlRenderer, &info);
    const std::string name = std::string("SDL's ") + (info.name ? info.name : "?") + " renderer";
    const char* gl = GlRenderer();
    return gl ? name + " (" + gl + ")" : name;
}

// The renderer's context is the current one.
const char* RendererWindow::GlRenderer() const {
    SDL_RendererInfo info{};
    // Six characters are compared, so "opengles2" passes as well as "opengl".
    if (SDL_GetRendererInfo(sdlRenderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0) {
        return nullptr;
    }
    const auto glGetString = reinterpret_cast<GlGetString>(SDL_GL_GetProcAddress("glGetString"));
    return glGetString ? reinterpret_cast<const char*>(glGetString(kGlRenderer)) : nullptr;
}

bool RendererWindow::DrawsOnTheProcessor() const {
    SDL_RendererInfo info{};
    // A renderer that cannot be queried counts as running on the processor.
    if (SDL_GetRendererInfo(sdlRenderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
    const char* gl = GlRenderer();
    return gl && IsProcessorGl(gl);
}

}  // namespace host
