/*
 * Picks the main camera and turns a screen pixel into a ray in the world, using the screen size
 * that Canvas keeps.
 */
#include "host/ui/Camera.h"

#include <cmath>
#include <numbers>

#include "host/core/HostObject.h"
#include "host/ui/Canvas.h"

namespace host {

Camera* Camera::Main() {
    for (Camera* camera : HostObject::FindObjectsOfType<Camera>()) {
        if (camera->isMain && camera->IsActiveAndEnabled()) return camera;
    }
    return nullptr;
}

Ray Camera::ScreenPointToRay(Vec2 screenPoint) const {
    const float w = static_cast<float>(Canvas::ScreenWidth()), h = static_cast<float>(Canvas::ScreenHeight());
    // -1..1 across the screen, y up.
    const float nx = screenPoint.x / w * 2 - 1;
    const float ny = 1 - screenPoint.y / h * 2;
    const float aspect = w / h;
    if (orthographic) {
        // Orthographic rays are parallel, so the origin moves instead of the direction. With size
        // 5 on a 1920 x 1080 screen, the top right corner starts about 8.89 right of and 5 above
        // the position.
        return {{position.x + nx * orthographicSize * aspect, position.y + ny * orthographicSize, position.z},
                {0, 0, 1}};
    }
    // Pi / 360 halves the angle and converts it to radians in one step: 60 degrees gives tan 30°,
    // about 0.577.
    const float tanHalf = std::tan(fieldOfView * std::numbers::pi_v<float> / 360.0f);
    Vec3 d{nx * tanHalf * aspect, ny * tanHalf, 1};
    // Collider's sphere test relies on a unit direction, and its distances are world units only
    // with one.
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return {position, {d.x / length, d.y / length, d.z / length}};
}

}  // namespace host
