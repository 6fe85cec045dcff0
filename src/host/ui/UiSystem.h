#pragma once

#include <string_view>
#include <vector>

#include "host/ui/Color.h"
#include "host/ui/Geometry.h"
#include "host/ui/Transform2D.h"

namespace host {

class Canvas;
class Graphic;
class HostObject;
class Renderer;
class Selectable;

// Walks the widget trees under the active root canvases: draws them in order (canvases by sort
// order, children after their parent, siblings in order) and finds the widget a pointer hits.
class UiSystem {
  public:
    // Draws every canvas at the renderer's size (which becomes the screen size of the layout).
    static void Draw(Renderer& renderer, Color background = Color::White());
    // The topmost raycast target under a screen point on a canvas that takes input, or nullptr.
    // `throughMasks` also finds what a mask hides (a row scrolled out of its view).
    static Graphic* HitTest(Vec2 screenPoint, bool throughMasks = false);
    // The graphic drawn last at a screen point with at least `minAlpha` of opacity, on any canvas.
    static Graphic* TopGraphicAt(Vec2 screenPoint, float minAlpha);
    // Runs the layout groups and sized elements. Draw does it first, and so does the input router
    // before it looks for what a pointer hits.
    static void UpdateLayout();
    // Screen pixels per canvas unit for an object's canvas.
    static float ScaleOf(const HostObject& object);
    // An object's rectangle in screen pixels (y down): the bounds of where it is drawn, its own and
    // its parents' scale and rotation included.
    static Rect ScreenRect(const HostObject& object);
    // The scale and rotation of an object and its parents, in screen pixels.
    static Transform2D WorldTransform(const HostObject& object);
    // An object by its full path of names from the root ("Canvas/Panel/Play"); active or not.
    static HostObject* Find(std::string_view path);
    static std::vector<Canvas*> RootCanvases();
};

}  // namespace host
