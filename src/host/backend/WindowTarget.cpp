#include "host/backend/WindowTarget.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cstdlib>

#include "host/backend/RendererWindow.h"
#include "host/backend/SurfaceWindow.h"
#include "host/core/Log.h"

namespace host {

namespace {

// Mesa draws GL on the processor when asked to, or when the X server offers no direct rendering
// (Xvfb, a remote display): found out here without loading GL. NVIDIA's driver has its own.
bool GlWouldRunOnTheProcessor(SDL_Window* window) {
    if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE"); forced && *forced && *forced != '0') return true;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    int opcode = 0, event = 0, error = 0;
    for (const char* direct : {"DRI3", "DRI2", "NV-GLX"}) {
        if (XQueryExtension(info.info.x11.display, direct, &opcode, &event, &error)) return false;
    }
    return true;
}

std::unique_ptr<WindowTarget> Chosen(SDL_Window* window, WindowTarget::Kind kind) {
    using Kind = WindowTarget::Kind;
    if (kind == Kind::Software || (kind == Kind::Automatic && GlWouldRunOnTheProcessor(window))) {
        return SurfaceWindow::Open(window);
    }
    auto gl = RendererWindow::Open(window);
    if (kind == Kind::Gl || (gl && !gl->DrawsOnTheProcessor())) return gl;
    gl.reset();
    return SurfaceWindow::Open(window);
}

}  // namespace

std::unique_ptr<WindowTarget> WindowTarget::Open(SDL_Window* window, Kind kind) {
    auto target = Chosen(window, kind);
    if (!target) {
        Log::Error(std::string("SDL host: cannot draw the window: ") + SDL_GetError());
        return nullptr;
    }
    Log::Info("SDL host: drawing with " + target->Name());
    return target;
}

}  // namespace host
