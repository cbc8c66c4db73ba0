#pragma once
// A soldier or tank. Units come from the pool, march straight on in every fixed
// step and sweep a short way ahead: a unit of another colour costs both one life
// point; a tower takes the unit's troops, unless it is full and sends troops on,
// in which case the unit passes through along one of the tower's roads.

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/physics/Physics.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/timer/Timer.h"

class Animator;
class BoxCollider;
class SkinnedMeshRenderer;

class ItemPlayer : public ComponentOf<ItemPlayer> {
public:
    static constexpr const char* Name = "ItemPlayer";
    static constexpr float SweepRadius = 0.5f;
    static constexpr float SweepDistance = 0.5f;
    static constexpr float DeathDelay = 1.0f;


    void InitPlayer(int attackType, int itemType, const glm::vec3& originPos, const glm::vec3& direction);
    void FixedUpdate() override;
    void ReduceBlood(int reduceId);
    // Parks the unit: inactive at the hiding place, free for the pool.
    void Dispose();
    void PlayAnimation(const std::string& aniName, float speed);

    bool IsAlive = true;
    int AttackType() const { return attackType; }
    int ItemType() const { return itemType; }
    int BloodValue() const { return bloodValue; }
    int InstanceId() const { return instanceId; }
    float MoveSpeed() const { return moveSpeed; }
    const glm::vec3& MoveDirection() const { return moveDirection; }
    bool IsDying() const { return isDying; }

    // Speed factor of the player's units, read when a unit starts; 1.5 after a boost.
    static inline float SpeedRate = 1.0f;

private:
    void Sweep();
    void Die();

    // What the march step reads comes first, next to the component's own
    // fields, so a step touches the first two cache lines of a unit only;
    // what a meeting reads follows.
    glm::vec3 moveDirection{0.0f};
    float moveSpeed = 1.0f;
    // The unit's own list for its sweep, kept between steps so a step does not
    // allocate; handling a hit may run other queries, which use other lists.
    std::vector<RaycastHit> sweepHits;
    // The sweep's axes, worked out again only when the unit's world rotation
    // changed (to the bit): a marching unit keeps its facing.
    bool sweepAxesKnown = false;
    glm::quat sweepFacing{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 sweepForward{0.0f, 0.0f, 1.0f};
    glm::vec3 sweepUp{0.0f, 1.0f, 0.0f};
    int instanceId = -1;
    int itemType = 0;
    int attackValue = 0;
    int bloodValue = 0;
    int reduceInstanceID = -1;
    int attackType = 0;
    bool isDying = false;
    BoxCollider* boxCollider = nullptr;
    Animator* playerAnimator = nullptr;
    std::vector<SkinnedMeshRenderer*> meshRenderArr;
    MaterialPropertyBlock materialPropertyBlock;
    std::vector<TimerPtr> parkTimers;
};
