#pragma once

#include <string>
#include <vector>

#include "host/ui/Geometry.h"

namespace host {
class Figure;
class HostObject;
class Stage;
}  // namespace host

// Zibbo on a stage, as every scene with the mascot has him: driven by his animation manager with
// his whole repertoire and the scene's own `moves` (the games' poses and noises), answering a tap
// with `tapMove`.
class MascotStage {
  public:
    static constexpr const char* Folder = "Mascot/Zibbo";

    // The stage fills `parent`; Zibbo stands at `ground` (fractions of it), `height` units tall.
    // nullptr (logged by the figure) when his files cannot be read: the scene goes on without him.
    static host::Figure* Create(host::HostObject& parent, host::Vec2 ground, float height,
                                const std::string& tapMove = "giggle", const std::vector<std::string>& moves = {});
};
