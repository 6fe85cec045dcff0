#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/ui/Geometry.h"

struct SDL_Window;

namespace host {

class SdlRenderer;

// Where a window's frames are drawn and shown: through an SDL renderer on the window (GL where the
// machine has a graphics processor), or into the window's own surface by the processor, without
// GL. GL that itself runs on the processor (Mesa's llvmpipe) costs a core to show a frame and
// brings about 80 MB of libraries, far more than drawing the pixels directly.
class WindowTarget {
  public:
    enum class Kind {
        Automatic,  // the surface where GL would run on the processor, else GL
        Gl,         // the SDL renderer, whatever it runs on
        Software,   // the surface; GL is never loaded
    };

    virtual ~WindowTarget() = default;

    // Null (logged) when the window can be drawn neither way.
    static std::unique_ptr<WindowTarget> Open(SDL_Window* window, Kind kind);

    virtual SdlRenderer& Draw() = 0;
    // Whether what was drawn stays until it is drawn over, so a frame may draw only what changed.
    virtual bool KeepsPixels() const = 0;
    // Shows the frame; `areas` (screen pixels) are what changed since the frame shown before.
    virtual void Present(const std::vector<Rect>& areas) = 0;
    // The window's size changed; the renderer may be a new one.
    virtual void Resized() {}
    // The most frames a second worth drawing this way; 0: as many as the display shows.
    virtual double MostFramesPerSecond() const { return 0; }
    // For the log: how the window is drawn.
    virtual std::string Name() const = 0;
};

}  // namespace host
