/*
 * Turns a sphere's stored centre and radius into a Bullet shape; both setters mark the shape
 * dirty, so a change made after a build is not lost.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>
#include <nlohmann/json.hpp>

#include "engine/Log.h"

void SphereCollider::Deserialize(const nlohmann::json& data) {
    Collider::Deserialize(data);
    SetCenter(ReadVector(data, "center", sphereCenter));
    SetRadius(ReadNumber(data, "radius", sphereRadius));
}

void SphereCollider::SetCenter(const glm::vec3& value) {
    sphereCenter = value;
    MarkShapeDirty();
}

void SphereCollider::SetRadius(float value) {
    if (value < 0.0f) {
        Log::Warning("a sphere collider's radius cannot be negative: " + name());
    }
    sphereRadius = std::abs(value);
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const glm::vec3& scale) const {
    const float largest = std::max({scale.x, scale.y, scale.z});
    // Radius 0.5 under scale (1, 3, 2) gives 0.5 * 3 = 1.5. The floor keeps a zero radius from
    // producing a sphere of no size.
    return std::make_unique<btSphereShape>(std::max(sphereRadius * largest, 1.0e-4f));
}
