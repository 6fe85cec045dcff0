#pragma once

#include <limits>
#include <optional>

#include "host/ui/Camera.h"

namespace host {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    float distance = 0;
};

// Ray casts against the colliders of active objects.
class Physics {
  public:
    static std::optional<RaycastHit> Raycast(const Ray& ray,
                                             float maxDistance = std::numeric_limits<float>::infinity());
};

}  // namespace host
