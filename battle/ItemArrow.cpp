#include "battle/ItemArrow.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "battle/ItemConfig.h"
#include "battle/ItemPlayer.h"
#include "core/Common.h"
#include "engine/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "services/AudioManager.h"

namespace {

constexpr int UnitLayer = 8;
constexpr int TowerLayer = 7;
// Everything but the scenery and the roads.
constexpr int ImpactLayerMask = ~((1 << 6) | (1 << 9));
constexpr float LookAhead = 1.0f;

} // namespace

glm::vec4 ItemArrow::TrailColor(int itemType) {
    switch (itemType) {
    case 1: return {0.0f, 1.0f, 0.0f, 1.0f};
    case 2: return {0.5f, 0.5f, 0.5f, 1.0f};
    case 3: return {1.0f, 0.0f, 0.0f, 1.0f};
    case 4: return {1.0f, 0.92156863f, 0.015686275f, 1.0f};
    default: return {0.0f, 0.0f, 1.0f, 1.0f};
    }
}

void ItemArrow::Init(int itemType, const glm::vec3& startPos, const glm::vec3& direction) {
    IsAlive = true;
    ItemType = itemType;
    gameObject()->SetActive(true);
    transform()->SetPosition(startPos);

    if (glm::length(direction) > 1e-6f) {
        moveDirection = glm::normalize(direction);
        const glm::vec3 up = std::abs(moveDirection.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        transform()->SetRotation(glm::quatLookAtLH(moveDirection, up));
    } else {
        moveDirection = transform()->forward();
    }

    Transform* trail = transform()->Find(TrailName);
    trailObj = trail != nullptr ? trail->gameObject() : nullptr;
    trailMat = nullptr;
    if (trailObj != nullptr) {
        trailObj->SetActive(true);
        if (auto* trailRenderer = trailObj->GetComponent<TrailRenderer>()) {
            // A pooled arrow must not draw a ribbon back to where it last flew.
            trailRenderer->Clear();
            trailMat = trailRenderer->material();
        }
    }
    arrowRenderer = GetComponent<MeshRenderer>();

    if (arrowRenderer != nullptr) {
        MaterialPropertyBlock block;
        block.SetInt("_Index", itemType);
        arrowRenderer->SetPropertyBlock(block);
    }
    if (trailMat != nullptr) {
        trailMat->SetColor("_EmisColor", TrailColor(itemType));
    }
    AudioManager::Instance()->PlayAudio("Shot");
}

void ItemArrow::FixedUpdate() {
    if (!IsAlive) {
        return;
    }
    const glm::vec3 from = transform()->position();
    transform()->SetPosition(from + Time::fixedDeltaTime() * moveDirection * Common::ArrowSpeed);
    CheckImpact(from);
    // With automatic syncing every query brings the physics world up to date
    // first; a second walk over all colliders here would change nothing.
    if (!Physics::autoSyncTransforms) {
        Physics::SyncTransforms();
    }
}

// The arrow looks one unit ahead of itself. It moves three units a step, so the
// look covers the whole way it came this step: otherwise it would fly through
// most units and towers between two looks.
void ItemArrow::CheckImpact(const glm::vec3& from) {
    const glm::vec3 forward = transform()->forward();
    const float travelled = glm::length(transform()->position() - from);
    Physics::RaycastNonAlloc(from + forward, forward, impactHits, travelled + LookAhead, ImpactLayerMask);
    const int identity = transform()->GetInstanceID();
    for (const RaycastHit& hit : impactHits) {
        GameObject* other = hit.gameObject();
        if (other == nullptr) {
            continue;
        }
        if (other->layer() == UnitLayer && other->tag() != gameObject()->tag()) {
            if (auto* unit = other->GetComponent<ItemPlayer>()) {
                unit->ReduceBlood(identity);
            }
        } else if (other->layer() == TowerLayer) {
            if (auto* tower = other->GetComponent<ItemConfig>()) {
                tower->UpdateBlood(1, ItemType);
            }
        }
        Dispose();
    }
}

void ItemArrow::Dispose() {
    IsAlive = false;
    if (trailObj != nullptr) {
        trailObj->SetActive(false);
    }
    transform()->SetPosition(Common::HidePos);
    gameObject()->SetActive(false);
}
