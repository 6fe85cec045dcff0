#pragma once

#include "host/ui/Geometry.h"

namespace host {
class Figure;
class Stage;
}  // namespace host

namespace zibbo::testsupport {

// Zibbo from the packaged resources standing on a stage that fills a cream canvas: the screen is
// `screen` pixels, laid out at `reference`; he stands at `ground` (fractions of the stage),
// `height` canvas units tall. Needs a live host; nullptr when the figure cannot be read.
struct MascotScene {
    host::Stage* stage = nullptr;
    host::Figure* zibbo = nullptr;

    static MascotScene Build(host::Vec2 screen, host::Vec2 reference, host::Vec2 ground, float height);
};

}  // namespace zibbo::testsupport
