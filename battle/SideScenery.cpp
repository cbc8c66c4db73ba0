#include "battle/SideScenery.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Common.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace {

// How far the backdrop's colours give way to their own grey, and how much darker they are.
constexpr float Greying = 0.3f;
constexpr float Shade = 0.88f;

// The x the game camera's view reaches on either side (an orthographic view
// turned about its x axis only reaches as far at every depth).
bool ViewReach(const Camera& camera, float& low, float& high) {
    const float width = static_cast<float>(camera.pixelWidth());
    const float height = static_cast<float>(camera.pixelHeight());
    if (width <= 0.0f || height <= 0.0f) {
        return false;
    }
    low = std::numeric_limits<float>::max();
    high = std::numeric_limits<float>::lowest();
    for (const glm::vec2 corner : {glm::vec2(0.0f), glm::vec2(width, 0.0f), glm::vec2(0.0f, height),
                                   glm::vec2(width, height)}) {
        const float x = camera.ScreenToWorldPoint({corner.x, corner.y, camera.nearClipPlane}).x;
        low = std::min(low, x);
        high = std::max(high, x);
    }
    return true;
}

} // namespace

void SideScenery::LateUpdate() { Refresh(); }

glm::vec4 SideScenery::Calm(const glm::vec4& colour) {
    const float grey = colour.r * 0.3f + colour.g * 0.59f + colour.b * 0.11f;
    const glm::vec3 calm = (glm::vec3(colour) * (1.0f - Greying) + glm::vec3(grey) * Greying) * Shade;
    return {calm, colour.a};
}

void SideScenery::Refresh() {
    Transform* container = Common::LevelSceneTrans();
    GameObject* scenery = container != nullptr && container->childCount() > 0
                              ? container->GetChild(0)->gameObject()
                              : nullptr;
    Transform* ground = scenery != nullptr ? scenery->transform()->Find(GroundName) : nullptr;
    const MeshRenderer* groundMesh = ground != nullptr ? ground->gameObject()->GetComponent<MeshRenderer>() : nullptr;
    const Camera* camera = Common::GameCamera();
    float low = 0.0f;
    float high = 0.0f;
    if (groundMesh == nullptr || camera == nullptr || !scenery->activeInHierarchy() || !ViewReach(*camera, low, high)) {
        if (left + right > 0 || sourceId != 0) {
            Clear();
        }
        return;
    }
    const float centreX = ground->position().x;
    const float halfWidth = groundMesh->mesh.size.x * 0.5f * std::abs(ground->lossyScale().x);
    if (halfWidth <= 0.01f) {
        return;
    }
    const auto copiesTo = [halfWidth](float beyond) {
        return std::clamp(static_cast<int>(std::ceil(beyond / (2.0f * halfWidth) - 1e-3f)), 0, MaxCopiesPerSide);
    };
    const int wantLeft = copiesTo(centreX - halfWidth - low);
    const int wantRight = copiesTo(high - centreX - halfWidth);
    if (scenery->GetInstanceID() == sourceId && wantLeft == left && wantRight == right) {
        return;
    }
    Clear();
    sourceId = scenery->GetInstanceID();
    left = wantLeft;
    right = wantRight;
    Build(*scenery, centreX, halfWidth);
}

void SideScenery::Clear() {
    World& world = World::Current();
    while (transform()->childCount() > 0) {
        world.DestroyImmediate(transform()->GetChild(transform()->childCount() - 1)->gameObject());
    }
    calmed.clear();
    sourceId = 0;
    left = 0;
    right = 0;
}

void SideScenery::Build(GameObject& scenery, float centreX, float halfWidth) {
    for (int step = 1; step <= left; ++step) {
        Copy(scenery, -step, centreX, halfWidth);
    }
    for (int step = 1; step <= right; ++step) {
        Copy(scenery, step, centreX, halfWidth);
    }
}

GameObject* SideScenery::Copy(GameObject& scenery, int step, float centreX, float halfWidth) {
    GameObject* copy = World::Current().Instantiate(&scenery, transform(), true);
    copy->SetName(scenery.name() + (step < 0 ? " left " : " right ") + std::to_string(std::abs(step)));
    // Every other copy is mirrored, so each edge meets the same edge of its neighbour.
    const bool mirrored = step % 2 != 0;
    Transform* placed = copy->transform();
    const glm::vec3 at = scenery.transform()->position();
    const float groundOffset = centreX - at.x;
    const float groundAt = centreX + 2.0f * halfWidth * static_cast<float>(step);
    placed->SetPosition({groundAt - (mirrored ? -groundOffset : groundOffset), at.y, at.z});
    glm::vec3 scale = scenery.transform()->localScale();
    if (mirrored) {
        scale.x = -scale.x;
    }
    placed->SetLocalScale(scale);

    // Only to be seen: nothing aims at, walks on or lays a road over the backdrop.
    World& world = World::Current();
    for (Collider* collider : copy->GetComponentsInChildren<Collider>(true)) {
        world.DestroyImmediate(collider);
    }
    for (MeshRenderer* renderer : copy->GetComponentsInChildren<MeshRenderer>(true)) {
        if (renderer->sharedMaterial()) {
            renderer->SetSharedMaterial(CalmMaterial(renderer->sharedMaterial()));
        }
    }
    return copy;
}

std::shared_ptr<Material> SideScenery::CalmMaterial(const std::shared_ptr<Material>& original) {
    auto& calm = calmed[original.get()];
    if (!calm) {
        calm = std::make_shared<Material>(*original);
        calm->color = Calm(original->color);
    }
    return calm;
}
