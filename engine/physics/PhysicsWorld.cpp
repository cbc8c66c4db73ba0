#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cstring>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>

#include "engine/StaticReset.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace {

btVector3 ToBullet(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
glm::vec3 FromBullet(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }

btTransform Placement(const glm::vec3& position, const glm::quat& rotation) {
    btTransform placement;
    placement.setOrigin(ToBullet(position));
    placement.setRotation(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w));
    return placement;
}

Collider* ColliderOf(const btCollisionObject* object) {
    return object != nullptr ? static_cast<Collider*>(object->getUserPointer()) : nullptr;
}

// The one filter of every query: the collider's current layer against the mask.
// Layers are read here, not cached, so a SetLayer counts at once.
bool AcceptsCollider(const Collider* collider, int layerMask) {
    if (collider == nullptr || collider->gameObject() == nullptr) {
        return false;
    }
    if (collider->isTrigger && !Physics::queriesHitTriggers) {
        return false;
    }
    const unsigned layerBit = 1u << static_cast<unsigned>(collider->gameObject()->layer());
    return (static_cast<unsigned>(layerMask) & layerBit) != 0;
}

bool Accepts(const btBroadphaseProxy* proxy, int layerMask) {
    return AcceptsCollider(ColliderOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), layerMask);
}

glm::vec2 Ground(const glm::vec3& v) { return glm::vec2(v.x, v.z); }

// Equal to the bit (a -0 is not a +0, a NaN equals its own bits).
template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Bullet's default collision margin of convex shapes.
constexpr float BoxMargin = 0.04f;

bool ByColliderThenDistance(const RaycastHit& a, const RaycastHit& b) {
    const int idA = a.collider->GetInstanceID();
    const int idB = b.collider->GetInstanceID();
    return idA != idB ? idA < idB : a.distance < b.distance;
}

// Keeps the nearest hit of each collider (a triangle mesh reports one per triangle).
void KeepNearestPerCollider(std::vector<RaycastHit>& hits, size_t from) {
    std::sort(hits.begin() + from, hits.end(), ByColliderThenDistance);
    auto last = std::unique(hits.begin() + from, hits.end(),
                            [](const RaycastHit& a, const RaycastHit& b) { return a.collider == b.collider; });
    hits.erase(last, hits.end());
}

struct RayCallback : btCollisionWorld::AllHitsRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, int mask)
        : AllHitsRayResultCallback(from, to), layerMask(mask) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(proxy, layerMask); }
    int layerMask;
};

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(int mask, float length, std::vector<RaycastHit>& out)
        : layerMask(mask), sweepLength(length), hits(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(proxy, layerMask); }

    // Every hit is kept: the closest-hit fraction stays at 1 so Bullet reports them all.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        btVector3 normal = result.m_hitNormalLocal;
        if (!normalInWorldSpace) {
            normal = result.m_hitCollisionObject->getWorldTransform().getBasis() * normal;
        }
        RaycastHit hit;
        hit.point = FromBullet(result.m_hitPointLocal);
        hit.normal = FromBullet(normal.fuzzyZero() ? normal : normal.normalized());
        hit.distance = result.m_hitFraction * sweepLength;
        hit.collider = ColliderOf(result.m_hitCollisionObject);
        if (hit.collider != nullptr) {
            hits.push_back(hit);
        }
        return m_closestHitFraction;
    }

    int layerMask;
    float sweepLength;
    std::vector<RaycastHit>& hits;
};

struct ContactCallback : btCollisionWorld::ContactResultCallback {
    ContactCallback(const btCollisionObject* queryObject, int mask, std::vector<Collider*>& out)
        : query(queryObject), layerMask(mask), found(out) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(proxy, layerMask); }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet also reports shapes that are near but apart.
        if (point.getDistance() > 0.0f) {
            return 0.0f;
        }
        const btCollisionObject* other = a->getCollisionObject() == query ? b->getCollisionObject()
                                                                           : a->getCollisionObject();
        if (Collider* collider = ColliderOf(other)) {
            found.push_back(collider);
        }
        return 0.0f;
    }

    const btCollisionObject* query;
    int layerMask;
    std::vector<Collider*>& found;
};

// The broadphase entries whose boxes meet the query's, on the query's layers.
struct CandidateCallback : btBroadphaseAabbCallback {
    CandidateCallback(int mask, std::vector<btCollisionObject*>& out) : layerMask(mask), candidates(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        if (Accepts(proxy, layerMask)) {
            candidates.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        }
        return true;
    }
    int layerMask;
    std::vector<btCollisionObject*>& candidates;
};

// Up to this many Bullet objects are scanned in the flat list rather than Bullet's tree.
constexpr size_t FlatScanLimit = 64;

// A Bullet box as the shape Bullet sees: the box less its margin, rounded by the margin.
OrientedBox BulletBox(const btCollisionObject& object, const btBoxShape& shape) {
    const btTransform& placement = object.getWorldTransform();
    OrientedBox box;
    box.center = FromBullet(placement.getOrigin());
    const btMatrix3x3& basis = placement.getBasis();
    for (int axis = 0; axis < 3; ++axis) {
        box.axes[axis] = FromBullet(basis.getColumn(axis));
    }
    box.half = FromBullet(shape.getHalfExtentsWithoutMargin());
    box.rounding = shape.getMargin();
    return box;
}

void SortUniqueById(std::vector<Collider*>& colliders, size_t from) {
    std::sort(colliders.begin() + from, colliders.end(),
              [](const Collider* a, const Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    colliders.erase(std::unique(colliders.begin() + from, colliders.end()), colliders.end());
}

void RegisterResetOnce() {
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    StaticReset::Register([] {
        Physics::autoSyncTransforms = true;
        Physics::queriesHitTriggers = true;
        Physics::gridLayers = 0;
    });
}

} // namespace

namespace {
// Bullet readies 4096 contact manifolds and 4096 collision algorithms up front
// (some megabytes written at once), sized for a dynamics world. Queries only
// ever hold a few at a time, and past a pool's end Bullet takes each one from
// the heap, so small pools cost nothing later and keep the level's start quick.
btDefaultCollisionConstructionInfo QueryPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    return info;
}
} // namespace

PhysicsWorld::PhysicsWorld()
    : configuration(std::make_unique<btDefaultCollisionConfiguration>(QueryPools())),
      dispatcher(std::make_unique<btCollisionDispatcher>(configuration.get())),
      // Queries need no pair bookkeeping: there is no simulation step to use it.
      pairCache(std::make_unique<btNullPairCache>()) {
    auto dbvt = std::make_unique<btDbvtBroadphase>(pairCache.get());
    dbvt->m_deferedcollide = true;
    broadphase = std::move(dbvt);
    collisionWorld = std::make_unique<btCollisionWorld>(dispatcher.get(), broadphase.get(), configuration.get());
    RegisterResetOnce();
}

namespace {
// The world the last query ran in and its physics: every unit asks each fixed
// step, and finding the system among the world's by type each time is a cost
// of its own. Cleared when that physics goes.
World* heldWorld = nullptr;
PhysicsWorld* heldPhysics = nullptr;
} // namespace

PhysicsWorld::~PhysicsWorld() {
    if (heldPhysics == this) {
        heldWorld = nullptr;
        heldPhysics = nullptr;
    }
    // Colliders may outlive this system while their world is torn down.
    for (Collider* collider : colliders) {
        if (collider->inBulletWorld) {
            collisionWorld->removeCollisionObject(collider->body.get());
        }
        collider->inBulletWorld = false;
        collider->physicsWorld = nullptr;
        collider->worldIndex = -1;
        collider->dirtyIndex = -1;
        collider->gridIndex = -1;
        collider->gridBoxCurrent = false;
        collider->Watch(nullptr);
    }
}

PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (auto* existing = world.GetSystem<PhysicsWorld>()) {
        return *existing;
    }
    return *world.AddSystem<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Current() {
    World* world = World::CurrentOrNull();
    if (world == nullptr) {
        return nullptr;
    }
    if (world != heldWorld || heldPhysics == nullptr) {
        heldPhysics = &Of(*world);
        heldWorld = world;
    }
    return heldPhysics;
}

void PhysicsWorld::Add(Collider* collider) {
    if (collider->physicsWorld == this) {
        return;
    }
    if (collider->physicsWorld != nullptr) {
        collider->physicsWorld->Remove(collider);
    }
    collider->physicsWorld = this;
    collider->worldIndex = static_cast<int>(colliders.size());
    colliders.push_back(collider);
    collider->Watch(collider->transform());
    Place(collider);
}

void PhysicsWorld::Remove(Collider* collider) {
    if (collider->physicsWorld != this) {
        return;
    }
    LeaveBullet(collider);
    LeaveGrid(collider);
    if (collider->dirtyIndex >= 0) {
        Collider* last = moved.back();
        moved[static_cast<size_t>(collider->dirtyIndex)] = last;
        last->dirtyIndex = collider->dirtyIndex;
        moved.pop_back();
        collider->dirtyIndex = -1;
    }
    collider->Watch(nullptr);
    // Swap with the last: the list's order means nothing, queries sort their results.
    const int index = collider->worldIndex;
    colliders[index] = colliders.back();
    colliders[index]->worldIndex = index;
    colliders.pop_back();
    collider->worldIndex = -1;
    collider->physicsWorld = nullptr;
}

void PhysicsWorld::MarkMoved(Collider* collider) {
    if (collider->physicsWorld != this || collider->dirtyIndex >= 0) {
        return;
    }
    collider->dirtyIndex = static_cast<int>(moved.size());
    moved.push_back(collider);
    // A moved unit sweeps next: its neighbourhood in the grid is asked for now.
    if (collider->gridIndex >= 0) {
        grid.PrefetchAround(collider->gridIndex);
    }
}

void PhysicsWorld::LeaveBullet(Collider* collider) {
    if (collider->inBulletWorld) {
        collisionWorld->removeCollisionObject(collider->body.get());
        collider->inBulletWorld = false;
        bulletBoxesStale = true;
    }
}

void PhysicsWorld::LeaveGrid(Collider* collider) {
    if (collider->gridIndex < 0) {
        return;
    }
    if (Collider* shifted = grid.Remove(collider->gridIndex)) {
        shifted->gridIndex = collider->gridIndex;
    }
    collider->gridIndex = -1;
    collider->gridBoxCurrent = false;
}

void PhysicsWorld::Place(Collider* collider) {
    // Reading the placement is what lets the transform tell of its next move.
    const Transform* placed = collider->transform();
    const glm::mat4 matrix = placed->localToWorldMatrix();
    const glm::quat rotation = placed->rotation();
    const glm::vec3 scale = glm::abs(placed->lossyScale());

    const unsigned layerBit = 1u << static_cast<unsigned>(collider->gameObject()->layer());
    const bool onGridLayer = (static_cast<unsigned>(Physics::gridLayers) & layerBit) != 0;
    if (onGridLayer && collider->gridIndex >= 0 && collider->gridBoxCurrent &&
        SameBits(rotation, collider->gridRotation) && SameBits(scale, collider->gridScale)) {
        // A marching unit: only its box's centre moved.
        grid.Move(collider->gridIndex, glm::vec3(matrix * glm::vec4(collider->gridShapeCenter, 1.0f)));
        return;
    }
    const glm::vec3 shapeCenter = collider->ShapeCenter();
    const glm::vec3 origin = glm::vec3(matrix * glm::vec4(shapeCenter, 1.0f));
    OrientedBox box;
    if (onGridLayer && collider->BoxHalfExtents(scale, box.half)) {
        LeaveBullet(collider);
        box.center = origin;
        box.axes = glm::mat3_cast(rotation);
        // Bullet's boxes keep their size but round their edges by the collision
        // margin (less for small boxes); the grid's boxes are the same shape.
        box.rounding = std::min(BoxMargin, 0.1f * std::min(box.half.x, std::min(box.half.y, box.half.z)));
        box.half -= glm::vec3(box.rounding);
        if (collider->gridIndex >= 0) {
            grid.Update(collider->gridIndex, box);
        } else {
            collider->gridIndex = grid.Add(collider, box);
        }
        collider->gridBoxCurrent = true;
        collider->gridRotation = rotation;
        collider->gridScale = scale;
        collider->gridShapeCenter = shapeCenter;
        return;
    }
    LeaveGrid(collider);

    if (collider->shapeDirty || scale != collider->builtScale) {
        // Bullet keeps facts about the shape in its broadphase entry: a new shape re-enters.
        LeaveBullet(collider);
        collider->RebuildShape(scale);
    }
    collider->body->setWorldTransform(Placement(origin, rotation));
    bulletBoxesStale = true;
    if (collider->inBulletWorld) {
        collisionWorld->updateSingleAabb(collider->body.get());
    } else if (collider->shape != nullptr) {
        collisionWorld->addCollisionObject(collider->body.get());
        collider->inBulletWorld = true;
    }
}

int PhysicsWorld::SyncTransforms() {
    const int count = static_cast<int>(moved.size());
    for (Collider* collider : moved) {
        collider->dirtyIndex = -1;
        Place(collider);
    }
    moved.clear();
    return count;
}

void PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                              std::vector<RaycastHit>& hits) {
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + direction * maxDistance);
    RayCallback callback(from, to, layerMask);
    collisionWorld->rayTest(from, to, callback);

    const size_t first = hits.size();
    for (int i = 0; i < callback.m_collisionObjects.size(); ++i) {
        RaycastHit hit;
        hit.collider = ColliderOf(callback.m_collisionObjects[i]);
        if (hit.collider == nullptr) {
            continue;
        }
        hit.point = FromBullet(callback.m_hitPointWorld[i]);
        hit.normal = FromBullet(callback.m_hitNormalWorld[i].normalized());
        hit.distance = callback.m_hitFractions[i] * maxDistance;
        hits.push_back(hit);
    }
    KeepNearestPerCollider(hits, first);

    const glm::vec3 end = origin + direction * maxDistance;
    grid.ForEachNear(glm::min(Ground(origin), Ground(end)), glm::max(Ground(origin), Ground(end)),
                     [&](Collider* collider, const OrientedBox& box) {
                         RaycastHit hit;
                         // The geometry first: it reads only the grid's own entry, while
                         // the layer sits with the object, far off in memory.
                         if (BoxGrid::Ray(box, origin, direction, maxDistance, hit.distance, hit.normal) &&
                             AcceptsCollider(collider, layerMask)) {
                             hit.collider = collider;
                             hit.point = origin + direction * hit.distance;
                             hits.push_back(hit);
                         }
                     });
}

void PhysicsWorld::SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                 float maxDistance, int layerMask, std::vector<RaycastHit>& hits) {
    if (maxDistance <= 0.0f) {
        // The grid's boxes the sphere touches where it stands.
        SweepGrid(origin, radius, direction, 0.0f, layerMask, hits);
    } else {
        // The sweep's box holds the sphere's box at the start: with no Bullet
        // object near the sweep (a unit marching between towers), only the grid
        // can answer.
        const glm::vec3 end = origin + direction * maxDistance;
        BulletCandidates(glm::min(origin, end) - glm::vec3(radius), glm::max(origin, end) + glm::vec3(radius),
                         layerMask);
        if (candidateScratch.empty()) {
            scratch.clear();
            SweepGrid(origin, radius, direction, maxDistance, layerMask, hits);
            return;
        }
    }
    SphereCastWithBullet(origin, radius, direction, maxDistance, layerMask, hits);
}

void PhysicsWorld::SphereCastWithBullet(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                        float maxDistance, int layerMask, std::vector<RaycastHit>& hits) {
    // Bullet's sweep leaves out what the sphere already touches at its start; an
    // overlap test there finds those.
    scratch.clear();
    btSphereShape sphere(radius);
    Overlap(sphere, origin, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), layerMask, scratch);
    for (Collider* collider : scratch) {
        RaycastHit hit;
        hit.collider = collider;
        hit.normal = -direction;
        hits.push_back(hit);
    }
    if (maxDistance <= 0.0f) {
        return;
    }

    const size_t first = hits.size();
    const glm::vec3 end = origin + direction * maxDistance;
    const btTransform from = Placement(origin, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    const btTransform to = Placement(end, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    SweepCallback callback(layerMask, maxDistance, hits);
    // The broadphase's candidates along the sweep; a box is met by geometry on
    // Bullet's own rounded box, anything else by Bullet's cast.
    BulletCandidates(glm::min(origin, end) - glm::vec3(radius), glm::max(origin, end) + glm::vec3(radius), layerMask);
    for (btCollisionObject* object : candidateScratch) {
        const btCollisionShape* shape = object->getCollisionShape();
        if (shape == nullptr) {
            continue;
        }
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            RaycastHit hit;
            if (BoxGrid::SweepSphere(BulletBox(*object, *static_cast<const btBoxShape*>(shape)), origin, direction,
                                     maxDistance, radius, hit.distance, hit.point, hit.normal) &&
                hit.distance > 0.0f) {
                hit.collider = ColliderOf(object);
                hits.push_back(hit);
            }
            continue;
        }
        btCollisionWorld::objectQuerySingle(&sphere, from, to, object, shape, object->getWorldTransform(), callback,
                                            0.0f);
    }

    // A shape met at the start keeps its distance-0 entry only.
    hits.erase(std::remove_if(hits.begin() + first, hits.end(),
                              [this](const RaycastHit& hit) {
                                  return std::binary_search(scratch.begin(), scratch.end(), hit.collider,
                                                            [](const Collider* a, const Collider* b) {
                                                                return a->GetInstanceID() < b->GetInstanceID();
                                                            });
                              }),
               hits.end());
    KeepNearestPerCollider(hits, first);
    SweepGrid(origin, radius, direction, maxDistance, layerMask, hits);
}

void PhysicsWorld::SweepGrid(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                             int layerMask, std::vector<RaycastHit>& hits) const {
    const glm::vec3 end = origin + direction * maxDistance;
    const glm::vec2 widen(radius);
    grid.ForEachNear(glm::min(Ground(origin), Ground(end)) - widen, glm::max(Ground(origin), Ground(end)) + widen,
                     [&](Collider* collider, const OrientedBox& box) {
                         RaycastHit hit;
                         // The geometry first, as for rays.
                         if (BoxGrid::SweepSphere(box, origin, direction, maxDistance, radius, hit.distance,
                                                  hit.point, hit.normal) &&
                             AcceptsCollider(collider, layerMask)) {
                             hit.collider = collider;
                             hits.push_back(hit);
                         }
                     });
}

void PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, int layerMask, std::vector<Collider*>& found) {
    btSphereShape sphere(radius);
    const size_t first = found.size();
    Overlap(sphere, center, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), layerMask, found);
    const glm::vec2 widen(radius);
    grid.ForEachNear(Ground(center) - widen, Ground(center) + widen, [&](Collider* collider, const OrientedBox& box) {
        if (BoxGrid::TouchesSphere(box, center, radius) && AcceptsCollider(collider, layerMask)) {
            found.push_back(collider);
        }
    });
    SortUniqueById(found, first);
}

bool PhysicsWorld::CheckBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
                            int layerMask) {
    scratch.clear();
    btBoxShape box(ToBullet(halfExtents));
    Overlap(box, center, orientation, layerMask, scratch);
    if (!scratch.empty()) {
        return true;
    }
    OrientedBox probe;
    probe.center = center;
    probe.axes = glm::mat3_cast(orientation);
    probe.half = halfExtents;
    const float reach = glm::length(halfExtents);
    bool touched = false;
    grid.ForEachNear(Ground(center) - glm::vec2(reach), Ground(center) + glm::vec2(reach),
                     [&](Collider* collider, const OrientedBox& other) {
                         touched = touched || (AcceptsCollider(collider, layerMask) && BoxGrid::TouchesBox(probe, other));
                     });
    return touched;
}

void PhysicsWorld::Overlap(btCollisionShape& shape, const glm::vec3& center, const glm::quat& orientation,
                           int layerMask, std::vector<Collider*>& found) {
    const btTransform placement = Placement(center, orientation);
    const size_t first = found.size();
    // The broadphase's candidates, then each pair: a sphere against a box is
    // settled by geometry (Bullet's own rounded box), which spares Bullet's
    // penetration search for every sphere that reaches into a box.
    btVector3 low;
    btVector3 high;
    shape.getAabb(placement, low, high);
    BulletCandidates(FromBullet(low), FromBullet(high), layerMask);
    const bool sphere = shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    // Bullet's own pair test needs a probe object; most queries never get there.
    std::unique_ptr<btCollisionObject> probe;
    std::unique_ptr<ContactCallback> callback;
    for (btCollisionObject* object : candidateScratch) {
        const btCollisionShape* other = object->getCollisionShape();
        if (sphere && other != nullptr && other->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const auto* box = static_cast<const btBoxShape*>(other);
            if (BoxGrid::TouchesSphere(BulletBox(*object, *box), center,
                                       static_cast<const btSphereShape&>(shape).getRadius())) {
                found.push_back(ColliderOf(object));
            }
            continue;
        }
        if (probe == nullptr) {
            probe = std::make_unique<btCollisionObject>();
            probe->setCollisionShape(&shape);
            probe->setWorldTransform(placement);
            callback = std::make_unique<ContactCallback>(probe.get(), layerMask, found);
        }
        collisionWorld->contactPairTest(probe.get(), object, *callback);
    }
    SortUniqueById(found, first);
}

void PhysicsWorld::RefreshBulletBoxes() {
    bulletBoxes.clear();
    const btCollisionObjectArray& objects = collisionWorld->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const auto* proxy = static_cast<const btDbvtProxy*>(objects[i]->getBroadphaseHandle());
        if (proxy == nullptr || proxy->leaf == nullptr) {
            continue;
        }
        // The box Bullet's tree holds for the object (it may be wider than the shape).
        const btDbvtVolume& volume = proxy->leaf->volume;
        bulletBoxes.push_back({FromBullet(volume.Mins()), FromBullet(volume.Maxs()), objects[i]});
    }
    bulletBoxesStale = false;
}

void PhysicsWorld::BulletCandidates(const glm::vec3& lo, const glm::vec3& hi, int layerMask) {
    candidateScratch.clear();
    if (static_cast<size_t>(collisionWorld->getNumCollisionObjects()) > FlatScanLimit) {
        CandidateCallback candidates(layerMask, candidateScratch);
        broadphase->aabbTest(ToBullet(lo), ToBullet(hi), candidates);
        return;
    }
    if (bulletBoxesStale) {
        RefreshBulletBoxes();
    }
    // The same overlap test as the tree's at its leaves.
    for (const BulletBoxEntry& entry : bulletBoxes) {
        if (entry.lo.x <= hi.x && lo.x <= entry.hi.x && entry.lo.y <= hi.y && lo.y <= entry.hi.y &&
            entry.lo.z <= hi.z && lo.z <= entry.hi.z && AcceptsCollider(ColliderOf(entry.object), layerMask)) {
            candidateScratch.push_back(entry.object);
        }
    }
}
