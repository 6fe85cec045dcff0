#pragma once

#include "host/core/Behaviour.h"
#include "host/ui/Geometry.h"

namespace host {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

// The view into the 3D scene, looking along +z with +y up. Orthographic cameras show
// 2 × orthographicSize units of height; perspective ones a vertical field of view in degrees.
class Camera : public Behaviour {
  public:
    Vec3 position{0, 0, -10};
    bool orthographic = false;
    float orthographicSize = 5;
    float fieldOfView = 60;
    bool isMain = true;

    // The first active main camera, or nullptr.
    static Camera* Main();
    // The ray through a screen point (pixels, y down) of the current screen size.
    Ray ScreenPointToRay(Vec2 screenPoint) const;
};

}  // namespace host
