/*
 * Runs one unit from its start to its parking. InitPlayer makes a pooled object ready, then each
 * FixedUpdate moves it along moveDirection and calls Sweep, which looks just ahead. A meeting
 * leads to ReduceBlood on both units and from there to Die, whose timer calls Dispose; a tower
 * either takes the unit through Dispose or turns it onto another road.
 */
#include "battle/ItemPlayer.h"

#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "battle/ItemConfig.h"
#include "core/Common.h"
#include "engine/StaticReset.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/timer/Timers.h"
#include "services/AudioManager.h"

namespace {

constexpr int UnitLayer = 8;
constexpr int TowerLayer = 7;
constexpr int SweepLayerMask = ~(1 << 6);

const bool resetRegistered = [] {
    StaticReset::Register([] {
        ItemPlayer::SpeedRate = 1.0f;
        ItemConfig::IsDragging = false;
    });
    return true;
}();

// Turns +z onto the direction, the axis Sweep takes as forward. The direction must not be zero,
// because normalize divides by its length; both callers test that first. Close to vertical, +y
// would be parallel to it, so +z serves as up.
glm::quat FacingOf(const glm::vec3& direction) {
    const glm::vec3 dir = glm::normalize(direction);
    const glm::vec3 up = std::abs(dir.y) > 0.9999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    return glm::quatLookAtLH(dir, up);
}

} // namespace

void ItemPlayer::InitPlayer(int attackType_, int itemType_, const glm::vec3& originPos, const glm::vec3& direction) {
    // Units are many small moving boxes: the physics world keeps them in its grid.
    Physics::gridLayers |= 1 << UnitLayer;
    IsAlive = true;
    isDying = false;
    attackType = attackType_;
    itemType = itemType_;
    bloodValue = attackType == 1 ? 2 : 1;
    attackValue = bloodValue;

    boxCollider = GetComponentInChildren<BoxCollider>(true);
    meshRenderArr = GetComponentsInChildren<SkinnedMeshRenderer>(true);
    materialPropertyBlock = MaterialPropertyBlock();
    materialPropertyBlock.SetInt("_Index", itemType);
    for (SkinnedMeshRenderer* renderer : meshRenderArr) {
        renderer->SetPropertyBlock(materialPropertyBlock);
    }

    gameObject()->SetLayer(UnitLayer);
    static const char* const tags[] = {"Blue", "Green", "Grey", "Red", "Yellow"};
    if (itemType >= 0 && itemType < 5 && itemType != ItemConfig::GreyColor) {
        gameObject()->SetTag(tags[itemType]);
    }
    moveSpeed = Common::ItemSpeed * (itemType == ItemConfig::PlayerColor ? SpeedRate : 1.0f);

    // PlayAnimation does nothing on an inactive object, so the unit has to be active before the
    // call below.
    gameObject()->SetActive(true);
    playerAnimator = GetComponent<Animator>();
    transform()->SetPosition(originPos);
    // Without a usable direction the unit keeps its rotation and stands still; normalizing a zero
    // vector would put NaN into its position.
    const bool hasDirection = glm::length(direction) > 1e-6f;
    if (hasDirection) {
        transform()->SetRotation(FacingOf(direction));
    }
    moveDirection = hasDirection ? glm::normalize(direction) : glm::vec3(0.0f);
    instanceId = transform()->GetInstanceID();

    PlayAnimation("Run", SpeedRate);
    if (boxCollider != nullptr) {
        boxCollider->SetEnabled(true);
    }
}

void ItemPlayer::FixedUpdate() {
    if (!IsAlive) {
        return;
    }
    Transform* own = transform();
    own->SetPosition(own->position() + Time::fixedDeltaTime() * moveDirection * moveSpeed);
    Sweep();
    // With automatic syncing every query brings the physics world up to date
    // first; a second walk over all colliders here would change nothing.
    if (!Physics::autoSyncTransforms) {
        Physics::SyncTransforms();
    }
}

void ItemPlayer::Sweep() {
    const Transform* own = transform();
    const glm::quat facing = own->rotation();
    if (!sweepAxesKnown || std::memcmp(&facing, &sweepFacing, sizeof(facing)) != 0) {
        // As the transform's forward and up work them out.
        sweepFacing = facing;
        sweepForward = facing * glm::vec3(0, 0, 1);
        sweepUp = facing * glm::vec3(0, 1, 0);
        sweepAxesKnown = true;
    }
    const glm::vec3& forward = sweepForward;
    // The sphere's centre starts one unit up and one ahead and travels 0.5 more; with its radius
    // of 0.5 it covers 0.5 to 2 units ahead.
    const glm::vec3 origin = own->position() + sweepUp + forward;
    Physics::SphereCastNonAlloc(origin, SweepRadius, forward, sweepHits, SweepDistance, SweepLayerMask);
    for (const RaycastHit& hit : sweepHits) {
        GameObject* other = hit.gameObject();
        if (hit.distance <= 0.0f || other == nullptr || other == gameObject()) {
            continue;
        }
        if (other->layer() == UnitLayer) {
            if (other->tag() == gameObject()->tag()) {
                continue;
            }
            auto* unit = other->GetComponent<ItemPlayer>();
            // Each side remembers the other's id, so when the other unit's own sweep finds this
            // one, the same meeting costs nothing more. The return below limits a sweep to one
            // opponent.
            ReduceBlood(unit != nullptr ? unit->InstanceId() : other->transform()->GetInstanceID());
            if (unit != nullptr) {
                unit->ReduceBlood(instanceId);
            }
            return;
        }
        if (other->layer() != TowerLayer) {
            continue;
        }
        auto* tower = other->GetComponent<ItemConfig>();
        if (tower == nullptr) {
            Dispose();
            continue;
        }
        // Only a tower that was full already sends the unit on; the unit that
        // fills a tower stays in it, so no troop counts twice.
        const bool wasFull = tower->BloodValue() >= Common::MaxBlood;
        tower->UpdateBlood(attackValue, itemType);
        const glm::vec3 onward = tower->RoadDirection();
        // The count is read again because the arrival may have lowered it: a full tower that drops
        // below MaxBlood takes the unit in, as does one without a road to follow.
        if (!wasFull || tower->BloodValue() < Common::MaxBlood || tower->RoadNum() == 0 ||
            glm::length(onward) < 1e-6f) {
            Dispose();
            continue;
        }
        // A full tower sends its troops on: the unit walks through along one of its roads.
        transform()->SetPosition(tower->TransPos());
        // Rotation and moveDirection must turn together, as Sweep looks along the one while
        // FixedUpdate moves along the other.
        transform()->SetRotation(FacingOf(onward));
        moveDirection = glm::normalize(onward);
    }
}

// Only the last opponent's id is kept. A unit with two points that meets 7, 7 and 9 goes to 1,
// ignores the repeat, then reaches 0 and dies.
void ItemPlayer::ReduceBlood(int reduceId) {
    if (reduceId == reduceInstanceID) {
        return;
    }
    reduceInstanceID = reduceId;
    bloodValue -= 1;
    if (bloodValue >= 1) {
        return;
    }
    Die();
}

// Stops the unit but leaves IsAlive true, so its road does not park it before the animation has
// had DeathDelay to play. The collider goes off at once to keep the body out of other units'
// sweeps.
void ItemPlayer::Die() {
    isDying = true;
    if (boxCollider != nullptr) {
        boxCollider->SetEnabled(false);
    }
    moveDirection = glm::vec3(0.0f);
    PlayAnimation("Die", 1.0f);
    AudioManager::Instance()->PlayAudio(attackType != 0 ? "Tank_Die" : "Soldier_Die");
    parkTimers.push_back(Timers::Register(DeathDelay, [this] { Dispose(); }, {}, true, gameObject()));
}

void ItemPlayer::Dispose() {
    // Only the first of a dying unit's timers parks it; a later one must not
    // park the unit again after the pool has handed it out anew.
    for (const TimerPtr& timer : parkTimers) {
        timer->Cancel();
    }
    parkTimers.clear();
    isDying = false;
    // Otherwise the unit's next life would ignore its first opponent if that were the last one it
    // met before.
    reduceInstanceID = -1;
    if (boxCollider != nullptr) {
        boxCollider->SetEnabled(true);
    }
    IsAlive = false;
    transform()->SetPosition(Common::HidePos);
    gameObject()->SetActive(false);
}

// The speed belongs to the animator and outlasts the clip, so Die has to pass 1 or its clip would
// run at a boosted pace.
void ItemPlayer::PlayAnimation(const std::string& aniName, float speed) {
    if (playerAnimator == nullptr || !gameObject()->activeInHierarchy()) {
        return;
    }
    playerAnimator->speed = speed;
    playerAnimator->Play(aniName);
}
