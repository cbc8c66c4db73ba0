/*
 * Surrounds the board's scenery with a grid of mirrored, recoloured copies that follows the
 * camera's view. Refresh measures the ground's box, asks ViewReach where the screen corners land
 * on it, and turns the overhang on each side into a number of copies. Those four counts and
 * sourceId describe what is built now; when they still match, nothing happens, otherwise Clear
 * empties the grid and Copy fills each cell again. Clear also resets the counts, so the new ones
 * must be stored after it.
 */
#include "battle/SideScenery.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Common.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace {

// How far the backdrop's colours give way to their own grey, and how much darker they are.
constexpr float Greying = 0.3f;
constexpr float Shade = 0.88f;

// Where the game camera's view meets the ground's top, as the corners of the
// screen show it: the least and most x and z.
bool ViewReach(const Camera& camera, float groundTop, glm::vec2& low, glm::vec2& high) {
    const float width = static_cast<float>(camera.pixelWidth());
    const float height = static_cast<float>(camera.pixelHeight());
    if (width <= 0.0f || height <= 0.0f) {
        return false;
    }
    // Starting from the opposite extremes lets the first corner replace both bounds.
    low = glm::vec2(std::numeric_limits<float>::max());
    high = glm::vec2(std::numeric_limits<float>::lowest());
    for (const glm::vec2 corner : {glm::vec2(0.0f), glm::vec2(width, 0.0f), glm::vec2(0.0f, height),
                                   glm::vec2(width, height)}) {
        const Ray ray = camera.ScreenPointToRay({corner.x, corner.y, 0.0f});
        // A level or rising ray would not meet the ground ahead of it, and a y near zero would
        // blow up the division below.
        if (ray.direction.y >= -1e-4f) {
            return false; // a view that does not look down at the board
        }
        // The distance along the ray is the height to cover over the ray's y: from 10 above the
        // ground with y at -0.5 it is 20.
        const glm::vec3 at = ray.GetPoint((groundTop - ray.origin.y) / ray.direction.y);
        low = glm::min(low, glm::vec2(at.x, at.z));
        high = glm::max(high, glm::vec2(at.x, at.z));
    }
    return true;
}

} // namespace

void SideScenery::LateUpdate() {
    // The copies are only looked at.
    if (!Screen::unseen) {
        Refresh();
    }
}

glm::vec4 SideScenery::Calm(const glm::vec4& colour) {
    // Pure red has grey 0.3, so its red becomes (0.7 + 0.09) * 0.88 = 0.695 and its green and blue
    // 0.09 * 0.88 = 0.079. Alpha passes through unchanged.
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
    // The absolute value keeps the half sizes positive when the ground is itself mirrored by a
    // negative scale.
    const glm::vec3 groundScale = ground != nullptr ? glm::abs(ground->lossyScale()) : glm::vec3(0.0f);
    const glm::vec3 half = groundMesh != nullptr ? groundMesh->mesh.size * 0.5f * groundScale : glm::vec3(0.0f);
    glm::vec2 low(0.0f);
    glm::vec2 high(0.0f);
    // The order of these tests matters: a found groundMesh implies that scenery and ground exist
    // too, so the later tests may use them. The size limit keeps copiesTo from dividing by almost
    // nothing.
    if (groundMesh == nullptr || camera == nullptr || !scenery->activeInHierarchy() || half.x <= 0.01f ||
        half.z <= 0.01f || !ViewReach(*camera, ground->position().y + half.y, low, high)) {
        if (left + right + front + back > 0 || sourceId != 0) {
            Clear();
        }
        return;
    }
    const glm::vec2 centre(ground->position().x, ground->position().z);
    // Counts whole grounds needed to cover the overhang: 25 beyond a ground of half size 10 gives
    // 25 / 20, rounded up to 2. The small subtraction stops a rounding sliver from adding a copy,
    // and a view ending inside the ground gives a negative overhang, clamped to 0.
    const auto copiesTo = [](float beyond, float halfSize) {
        return std::clamp(static_cast<int>(std::ceil(beyond / (2.0f * halfSize) - 1e-3f)), 0, MaxCopiesPerSide);
    };
    const int wantLeft = copiesTo(centre.x - half.x - low.x, half.x);
    const int wantRight = copiesTo(high.x - centre.x - half.x, half.x);
    // In these two-part vectors y holds the world's z.
    const int wantFront = copiesTo(centre.y - half.z - low.y, half.z);
    const int wantBack = copiesTo(high.y - centre.y - half.z, half.z);
    if (scenery->GetInstanceID() == sourceId && wantLeft == left && wantRight == right && wantFront == front &&
        wantBack == back) {
        return;
    }
    Clear();
    sourceId = scenery->GetInstanceID();
    left = wantLeft;
    right = wantRight;
    front = wantFront;
    back = wantBack;
    for (int row = -front; row <= back; ++row) {
        for (int column = -left; column <= right; ++column) {
            // Cell 0,0 is the board's own scenery. One copy left, right and back makes a grid of 3
            // by 2, so 5 copies.
            if (row != 0 || column != 0) {
                Copy(*scenery, {column, row}, centre, glm::vec2(half.x, half.z));
            }
        }
    }
}

void SideScenery::Clear() {
    World& world = World::Current();
    // The loop ends because DestroyImmediate takes the child away at once; a delayed removal would
    // leave childCount unchanged.
    while (transform()->childCount() > 0) {
        world.DestroyImmediate(transform()->GetChild(transform()->childCount() - 1)->gameObject());
    }
    calmed.clear();
    sourceId = 0;
    left = 0;
    right = 0;
    front = 0;
    back = 0;
}

GameObject* SideScenery::Copy(GameObject& scenery, glm::ivec2 step, glm::vec2 centre, glm::vec2 half) {
    GameObject* copy = World::Current().Instantiate(&scenery, transform(), true);
    copy->SetName(scenery.name() + " " + std::to_string(step.x) + "," + std::to_string(step.y));
    // Every other copy is mirrored, so each edge meets the same edge of its neighbour.
    const bool mirrorX = step.x % 2 != 0;
    // In C++ -1 % 2 is -1, so testing against 0 rather than 1 mirrors the odd steps to the left
    // and front as well.
    const bool mirrorZ = step.y % 2 != 0;
    Transform* placed = copy->transform();
    const glm::vec3 at = scenery.transform()->position();
    const glm::vec2 offset = centre - glm::vec2(at.x, at.z); // the ground from the scenery's own place
    const glm::vec2 groundAt = centre + 2.0f * half * glm::vec2(step);
    // Mirroring flips the ground's offset from the scenery's origin, so the sign flips here too.
    // With the origin at x 0, the ground at 1 and half size 10, step 1 wants its ground at 21: the
    // copy goes to 22, and its flipped offset of -1 brings the ground back to 21.
    placed->SetPosition({groundAt.x - (mirrorX ? -offset.x : offset.x), at.y, groundAt.y - (mirrorZ ? -offset.y : offset.y)});
    glm::vec3 scale = scenery.transform()->localScale();
    scale.x = mirrorX ? -scale.x : scale.x;
    scale.z = mirrorZ ? -scale.z : scale.z;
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
    // One calm clone serves every renderer that shares the original, and the board's own material
    // keeps its colour. The new map slot starts null and is filled through the reference.
    auto& calm = calmed[original.get()];
    if (!calm) {
        calm = std::make_shared<Material>(*original);
        calm->color = Calm(original->color);
    }
    return calm;
}
