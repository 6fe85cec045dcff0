#pragma once

#include "host/core/Behaviour.h"
#include "host/ui/Geometry.h"

namespace host {

// The root of a widget tree, drawn over the whole screen. Layout happens in the reference
// resolution; the canvas scales it to the screen, blending the width and height ratios by
// `matchWidthOrHeight` (0 width, 1 height), so a resized window keeps the layout. With Expand
// the smaller ratio wins instead: the whole reference area always fits on the screen and the
// canvas grows in the other direction, so nothing laid out inside it is cut off in a portrait,
// wide or short window.
class Canvas : public Behaviour {
  public:
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

    Vec2 referenceResolution{1920, 1080};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;  // higher is drawn later and takes input first

    // Screen pixels per canvas unit.
    float Scale() const;
    // The canvas in canvas units (origin bottom-left).
    Rect RootRect() const;
    // A canvas inside another canvas's tree is drawn as part of that tree.
    bool IsRoot() const;

    static void SetScreenSize(int width, int height);
    static int ScreenWidth() { return screenWidth; }
    static int ScreenHeight() { return screenHeight; }

  private:
    static inline int screenWidth = 1920;
    static inline int screenHeight = 1080;
};

}  // namespace host
