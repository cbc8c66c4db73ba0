/*
 * Holds a capsule's settings and turns them into a Bullet shape on demand. The setters store a
 * value and mark the shape dirty; BuildShape later reads the stored values together with the world
 * scale it is given. Loading goes through the same setters, so prefab values meet the same checks
 * as values set from code.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>
#include <nlohmann/json.hpp>

#include "engine/Log.h"

void CapsuleCollider::Deserialize(const nlohmann::json& data) {
    Collider::Deserialize(data);
    // A missing or malformed key reads back as the current value, so it changes nothing.
    SetCenter(ReadVector(data, "center", capsuleCenter));
    SetRadius(ReadNumber(data, "radius", capsuleRadius));
    SetHeight(ReadNumber(data, "height", capsuleHeight));
    if (data.contains("direction")) {
        if (data["direction"].is_number_integer()) {
            SetDirection(data["direction"].get<int>());
        } else {
            Log::Warning("the collider key is not an axis: direction");
        }
    }
}

void CapsuleCollider::SetCenter(const glm::vec3& value) {
    capsuleCenter = value;
    MarkShapeDirty();
}

void CapsuleCollider::SetRadius(float value) {
    if (value < 0.0f) {
        Log::Warning("a capsule collider's radius cannot be negative: " + name());
    }
    capsuleRadius = std::abs(value);
    MarkShapeDirty();
}

void CapsuleCollider::SetHeight(float value) {
    if (value < 0.0f) {
        Log::Warning("a capsule collider's height cannot be negative: " + name());
    }
    capsuleHeight = std::abs(value);
    MarkShapeDirty();
}

void CapsuleCollider::SetDirection(int value) {
    if (value < 0 || value > 2) {
        Log::Warning("a capsule collider's direction must be 0, 1 or 2: " + std::to_string(value));
        return;
    }
    axis = value;
    MarkShapeDirty();
}

// With radius 0.5, height 2, axis 1 and scale (1, 3, 2), across is 2 and the radius 1; the scaled
// height is 6, which leaves a straight part of 4.
std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const glm::vec3& scale) const {
    const float along = scale[axis];
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    // The floor keeps the radius above zero when the setting or the scale is zero.
    const float radius = std::max(capsuleRadius * across, 1.0e-4f);
    // Bullet measures the straight part between the caps.
    const float straight = std::max(capsuleHeight * along - 2.0f * radius, 0.0f);
    switch (axis) {
    case 0: return std::make_unique<btCapsuleShapeX>(radius, straight);
    case 2: return std::make_unique<btCapsuleShapeZ>(radius, straight);
    default: return std::make_unique<btCapsuleShape>(radius, straight);
    }
}
