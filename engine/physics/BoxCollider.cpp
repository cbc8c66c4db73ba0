#include "engine/physics/BoxCollider.h"

#include <algorithm>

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
    boxSize = glm::abs(value);
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const glm::vec3& scale) const {
    const glm::vec3 half = boxSize * scale * 0.5f;
    return std::make_unique<btBoxShape>(btVector3(std::max(half.x, MinHalfExtent), std::max(half.y, MinHalfExtent),
                                                  std::max(half.z, MinHalfExtent)));
}
