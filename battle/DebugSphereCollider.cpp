/*
 * Queries the physics world each frame for the colliders around the object and logs each name
 * found, with the result list held as a member between frames.
 */
#include "battle/DebugSphereCollider.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/JsonValues.h"

namespace DebugScene {

void SphereCollider::Deserialize(const nlohmann::json& data) {
    Component::Deserialize(data);
    radius = JsonValues::Float(data, "radius", radius);
}

void SphereCollider::Update() {
    // Read once, so that the query and the drawn sphere share one centre within a frame.
    const glm::vec3 centre = transform()->position();
    Physics::OverlapSphereNonAlloc(centre, radius, found, Physics::AllLayers);
    for (const ::Collider* collider : found) {
        Log::Error(collider->name());
    }
    if (DebugDraw::Enabled()) {
        DebugDraw::DrawWireSphere(centre, radius, DebugDraw::Green);
    }
}

} // namespace DebugScene
