#pragma once

#include <optional>

#include "host/core/Behaviour.h"
#include "host/ui/Camera.h"

namespace host {

// The touchable shape of a 3D object, in world units: a sphere or an axis-aligned box.
class Collider : public Behaviour {
  public:
    enum class Shape { Sphere, Box };
    Shape shape = Shape::Box;
    Vec3 center{};
    float radius = 0.5f;  // sphere
    Vec3 size{1, 1, 1};   // box

    // Distance along the ray to the first hit, if any.
    std::optional<float> Intersect(const Ray& ray) const;
};

}  // namespace host
