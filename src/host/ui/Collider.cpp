/*
 * Tests a ray against the collider's sphere or box and returns how far along it the hit lies,
 * ignoring anything behind the origin. A ray that starts inside a sphere reports the point where
 * it leaves; one that starts inside a box reports 0.
 */
#include "host/ui/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace host {

namespace {

std::optional<float> HitSphere(const Ray& ray, Vec3 c, float r) {
    const Vec3 o{ray.origin.x - c.x, ray.origin.y - c.y, ray.origin.z - c.z};
    const Vec3& d = ray.direction;
    // Solves |o + t * d|² = r² for t. As d has unit length the squared term has factor 1, and the
    // roots are -b ± sqrt(b² - cc).
    const float b = o.x * d.x + o.y * d.y + o.z * d.z;
    const float cc = o.x * o.x + o.y * o.y + o.z * o.z - r * r;
    const float disc = b * b - cc;
    if (disc < 0) return std::nullopt;
    const float root = std::sqrt(disc);
    // Takes the nearer root unless it lies behind the origin. From z = -10 straight at a sphere of
    // radius 0.5 around zero, b is -10 and root 0.5, so t is 9.5.
    const float t = -b - root >= 0 ? -b - root : -b + root;
    if (t < 0) return std::nullopt;
    return t;
}

std::optional<float> HitBox(const Ray& ray, Vec3 c, Vec3 s) {
    const float origin[3] = {ray.origin.x, ray.origin.y, ray.origin.z};
    const float dir[3] = {ray.direction.x, ray.direction.y, ray.direction.z};
    const float lo[3] = {c.x - s.x / 2, c.y - s.y / 2, c.z - s.z / 2};
    const float hi[3] = {c.x + s.x / 2, c.y + s.y / 2, c.z + s.z / 2};
    // The stretch of the ray inside every pair of faces checked so far; each axis narrows it, and
    // once it is empty the ray misses.
    float near = 0, far = std::numeric_limits<float>::max();
    for (int axis = 0; axis < 3; ++axis) {
        // Running parallel to this pair of faces, the ray is between them all the way or not at
        // all, and dividing by its direction is no use.
        if (std::fabs(dir[axis]) < 1e-9f) {
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) return std::nullopt;
            continue;
        }
        float t1 = (lo[axis] - origin[axis]) / dir[axis], t2 = (hi[axis] - origin[axis]) / dir[axis];
        // A ray heading in the negative direction meets the high face first.
        if (t1 > t2) std::swap(t1, t2);
        near = std::max(near, t1);
        far = std::min(far, t2);
        if (near > far) return std::nullopt;
    }
    return near;
}

}  // namespace

std::optional<float> Collider::Intersect(const Ray& ray) const {
    return shape == Shape::Sphere ? HitSphere(ray, center, radius) : HitBox(ray, center, size);
}

}  // namespace host
