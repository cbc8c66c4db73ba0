#pragma once
// The Bullet collision world of one game world (collision queries only, no
// dynamics). Colliders register here while they are active and enabled; queries
// go through the Physics facade, which finds this system on the current world.
// Box colliders on the grid layers (Physics::gridLayers: the battle's many
// marching units) live in a grid of boxes instead of Bullet; every query asks
// both, so where a collider lives changes no answer.

#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/World.h"
#include "engine/physics/BoxGrid.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionObject;
class btCollisionDispatcher;
class btCollisionShape;
class btCollisionWorld;
class btOverlappingPairCache;
class Collider;
struct RaycastHit;

class PhysicsWorld : public WorldSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics world of the given world, added on first use.
    static PhysicsWorld& Of(World& world);
    // The same for the current world, or nothing when no world exists.
    static PhysicsWorld* Current();

    void Add(Collider* collider);
    void Remove(Collider* collider);
    int ColliderCount() const { return static_cast<int>(colliders.size()); }

    // Moves every collider whose world placement or settings changed since the last
    // call. Returns how many were moved.
    int SyncTransforms();
    // The collider's transform or settings changed: it is placed at the next sync.
    void MarkMoved(Collider* collider);
    int GridCount() const { return grid.Count(); }

    // Raw queries: hits are appended unsorted, at most one per collider.
    // Directions are unit length; distances finite.
    void RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                    std::vector<RaycastHit>& hits);
    // Shapes the sphere touches at its start come first, with distance 0 and point zero.
    void SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                       int layerMask, std::vector<RaycastHit>& hits);
    void OverlapSphere(const glm::vec3& center, float radius, int layerMask, std::vector<Collider*>& found);
    bool CheckBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation, int layerMask);

    btCollisionWorld& Bullet() { return *collisionWorld; }

private:
    // Brings one collider's Bullet object (or grid entry) up to its transform and settings.
    void Place(Collider* collider);
    void LeaveGrid(Collider* collider);
    void LeaveBullet(Collider* collider);
    // The sweep where Bullet's objects may be met: kept out of the common
    // sweep, which meets the grid's boxes only.
    [[gnu::noinline]] void SphereCastWithBullet(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                                float maxDistance, int layerMask, std::vector<RaycastHit>& hits);
    void SweepGrid(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance, int layerMask,
                   std::vector<RaycastHit>& hits) const;
    // Bullet's objects on the layers whose broadphase boxes meet the box from lo
    // to hi, into candidateScratch. Few objects (a battle's towers and walls) are
    // scanned in a flat list of those boxes, kept beside Bullet's tree; many go
    // through the tree. Both find the same objects.
    void BulletCandidates(const glm::vec3& lo, const glm::vec3& hi, int layerMask);
    void RefreshBulletBoxes();
    // Colliders touching the shape at the placement, appended in instance id order.
    void Overlap(btCollisionShape& shape, const glm::vec3& center, const glm::quat& orientation, int layerMask,
                 std::vector<Collider*>& found);

    std::unique_ptr<btCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btOverlappingPairCache> pairCache;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btCollisionWorld> collisionWorld;
    std::vector<Collider*> colliders;
    std::vector<Collider*> moved;
    std::vector<Collider*> scratch;
    std::vector<btCollisionObject*> candidateScratch;
    struct BulletBoxEntry {
        glm::vec3 lo;
        glm::vec3 hi;
        btCollisionObject* object;
    };
    std::vector<BulletBoxEntry> bulletBoxes;
    bool bulletBoxesStale = true;
    BoxGrid grid;
};
