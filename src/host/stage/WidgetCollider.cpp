/*
 * Projects two opposite corners of the widget's screen rectangle through the main camera onto the
 * plane z = 0 and makes the Collider the box between them. When a collider, a camera or a
 * projected corner is missing, the collider keeps its last shape.
 */
#include "host/stage/WidgetCollider.h"

#include <cmath>
#include <optional>

#include "host/core/HostObject.h"
#include "host/ui/Camera.h"
#include "host/ui/Collider.h"
#include "host/ui/UiSystem.h"

namespace host {

namespace {

// Where the ray through a screen point meets the plane z = 0.
std::optional<Vec3> OnPlane(const Camera& camera, Vec2 screenPoint) {
    const Ray ray = camera.ScreenPointToRay(screenPoint);
    // A ray almost parallel to the plane has no usable meeting point, and the division below would
    // blow up.
    if (std::fabs(ray.direction.z) < 1e-6f) return std::nullopt;
    const float t = -ray.origin.z / ray.direction.z;
    return Vec3{ray.origin.x + ray.direction.x * t, ray.origin.y + ray.direction.y * t, 0};
}

}  // namespace

void WidgetCollider::Fit() {
    auto* collider = Object().GetComponent<Collider>();
    const Camera* camera = Camera::Main();
    if (!collider || !camera) return;
    const Rect screen = UiSystem::ScreenRect(Object());
    const auto a = OnPlane(*camera, {screen.x, screen.y});
    const auto b = OnPlane(*camera, {screen.x + screen.width, screen.y + screen.height});
    if (!a || !b) return;
    collider->shape = Collider::Shape::Box;
    collider->center = {(a->x + b->x) / 2, (a->y + b->y) / 2, 0};
    // Screen y runs down and world y up, so the corners can come in either order; fabs keeps the
    // size positive.
    collider->size = {std::fabs(b->x - a->x), std::fabs(b->y - a->y), 1};
}

}  // namespace host
