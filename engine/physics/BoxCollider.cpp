/*
 * Keeps a box's centre and size and builds its Bullet shape from them. Loading goes through the
 * same setters as code does, so both paths get the sign check and mark the shape dirty.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>

#include <glm/common.hpp>

#include <btBulletCollisionCommon.h>
#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace {
// Bullet's narrow phase misbehaves on flat shapes; a flat box keeps a sliver of thickness.
constexpr float MinHalfExtent = 1.0e-4f;
} // namespace

void BoxCollider::Deserialize(const nlohmann::json& data) {
    Collider::Deserialize(data);
    SetCenter(ReadVector(data, "center", boxCenter));
    SetSize(ReadVector(data, "size", boxSize));
}

void BoxCollider::SetCenter(const glm::vec3& value) {
    boxCenter = value;
    MarkShapeDirty();
}

void BoxCollider::SetSize(const glm::vec3& value) {
    if (value.x < 0.0f || value.y < 0.0f || value.z < 0.0f) {
        Log::Warning("a box collider's size cannot be negative: " + name());
    }
    // A negative size is reported and then used without its sign: -2 acts as 2.
    boxSize = glm::abs(value);
    MarkShapeDirty();
}

bool BoxCollider::BoxHalfExtents(const glm::vec3& scale, glm::vec3& half) const {
    // Size is a full edge, hence the half; the floor applies to each axis alone. Size (2, 0, 4) at
    // scale 1 gives (1, 0.0001, 2).
    half = glm::max(boxSize * scale * 0.5f, glm::vec3(MinHalfExtent));
    return true;
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const glm::vec3& scale) const {
    glm::vec3 half;
    BoxHalfExtents(scale, half);
    return std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
}
