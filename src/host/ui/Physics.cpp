/*
 * Finds the nearest hit by testing the active colliders one by one, so the cost of a cast grows
 * with their number.
 */
#include "host/ui/Physics.h"

#include "host/core/HostObject.h"
#include "host/ui/Collider.h"

namespace host {

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance) {
    std::optional<RaycastHit> nearest;
    for (Collider* collider : HostObject::FindObjectsOfType<Collider>()) {
        if (!collider->IsActiveAndEnabled()) continue;
        auto distance = collider->Intersect(ray);
        // A hit at exactly `maxDistance` counts; of two at the same distance, the one found first
        // stays.
        if (!distance || *distance > maxDistance) continue;
        if (!nearest || *distance < nearest->distance) nearest = RaycastHit{collider, *distance};
    }
    return nearest;
}

}  // namespace host
