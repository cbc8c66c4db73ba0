/*
 * Checks the arguments of each query, brings the physics world up to date and lets it do the
 * search. Casts share CastArguments for a unit direction and a finite length, and QueryWorld for
 * the world to search. The forms that fill a caller's vector do the work, while the others wrap
 * them. Rays and sweeps sort their hits here, so the first one is the nearest.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

bool Physics::autoSyncTransforms = true;
bool Physics::queriesHitTriggers = true;
// No bit is set, so no layer uses the grid by default.
int Physics::gridLayers = 0;

namespace {

bool IsFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The warnings of bad arguments, out of the way of the many good queries.
[[gnu::cold, gnu::noinline]] void WarnCastArguments(const char* query) {
    Log::Warning(std::string(query) + " needs a finite origin, a non-zero direction and a distance of 0 or more");
}

[[gnu::cold, gnu::noinline]] void WarnSphereRadius(float radius) {
    Log::Warning("a sphere cast needs a radius above 0: " + std::to_string(radius));
}

// The world to query, synchronised when asked to; nothing without a world.
PhysicsWorld* QueryWorld() {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (world == nullptr) {
        Log::Error("a physics query needs a world");
        return nullptr;
    }
    // With the flag off, a query sees the positions of the last synchronisation until
    // SyncTransforms is called.
    if (Physics::autoSyncTransforms) {
        world->SyncTransforms();
    }
    return world;
}

// Unit direction and finite length of a cast, or false (logged) for arguments that describe none.
bool CastArguments(const char* query, const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                   glm::vec3& unitDirection, float& length) {
    const float directionLength = glm::length(direction);
    // NaN needs its own test because it compares false with 0. Infinity passes, as it is the
    // default distance, and is capped below.
    if (!IsFinite(origin) || !IsFinite(direction) || directionLength < 1.0e-6f || std::isnan(maxDistance) ||
        maxDistance < 0.0f) {
        WarnCastArguments(query);
        return false;
    }
    // A direction of (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8), so the direction's own
    // length does not affect how far the cast reaches.
    unitDirection = direction / directionLength;
    length = std::min(maxDistance, Physics::MaxDistance);
    return true;
}

bool NearestFirst(const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) {
        return a.distance < b.distance;
    }
    // Equal distances fall back to the instance id, since std::sort alone gives equal elements no
    // fixed order. Both hits must have a collider.
    return a.collider->GetInstanceID() < b.collider->GetInstanceID();
}

} // namespace

Transform* RaycastHit::transform() const { return collider != nullptr ? collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider != nullptr ? collider->gameObject() : nullptr; }

// Without a world this does nothing and logs nothing, unlike the queries, which log an error.
void Physics::SyncTransforms() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->SyncTransforms();
    }
}

int Physics::RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, std::vector<RaycastHit>& hits,
                             float maxDistance, int layerMask) {
    // Clearing comes before any check, so a rejected query leaves no hits from an earlier call.
    // The vector keeps its capacity, which is what makes reusing it worthwhile.
    hits.clear();
    glm::vec3 unit;
    float length = 0.0f;
    if (!CastArguments("a ray", origin, direction, maxDistance, unit, length)) {
        return 0;
    }
    PhysicsWorld* world = QueryWorld();
    // A ray of length 0 is valid but finds nothing, and it gets no warning.
    if (world == nullptr || length <= 0.0f) {
        return 0;
    }
    world->RaycastAll(origin, unit, length, layerMask, hits);
    if (hits.size() > 1) {
        std::sort(hits.begin(), hits.end(), NearestFirst);
    }
    return static_cast<int>(hits.size());
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            int layerMask) {
    std::vector<RaycastHit> hits;
    RaycastNonAlloc(origin, direction, hits, maxDistance, layerMask);
    return hits;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
    // Reused by the many rays of a frame.
    static std::vector<RaycastHit> hits;
    // The caller's hit is reset first, so on a miss its collider is null and not left over from
    // before.
    hit = RaycastHit();
    if (RaycastNonAlloc(origin, direction, hits, maxDistance, layerMask) == 0) {
        return false;
    }
    // The hits are sorted, so the front one is the nearest. All hits along the ray are still
    // gathered to find it.
    hit = hits.front();
    return true;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask);
}

bool Physics::Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit, int layerMask) {
    hit = RaycastHit();
    const glm::vec3 segment = end - start;
    // This length becomes the cast's maximum distance, so nothing beyond the end point is found:
    // from (0, 0, 0) to (0, 3, 4) the ray stops at 5. Raycast makes the segment a unit vector
    // itself.
    const float length = glm::length(segment);
    // A line of no length meets nothing (a ray does not hit a shape it starts in).
    if (length < 1.0e-6f) {
        // Returning here also avoids the bad argument warning that so short a direction would
        // cause in CastArguments.
        return false;
    }
    return Raycast(start, segment, hit, length, layerMask);
}

int Physics::SphereCastNonAlloc(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                std::vector<RaycastHit>& hits, float maxDistance, int layerMask) {
    hits.clear();
    glm::vec3 unit;
    float length = 0.0f;
    if (!CastArguments("a sphere cast", origin, direction, maxDistance, unit, length)) {
        return 0;
    }
    // Written as a negated comparison so that NaN is rejected too; the second test catches
    // infinity.
    if (!(radius > 0.0f) || !std::isfinite(radius)) {
        WarnSphereRadius(radius);
        return 0;
    }
    PhysicsWorld* world = QueryWorld();
    // Unlike a ray, a sweep of length 0 goes on, because shapes touched at the start count as
    // hits.
    if (world == nullptr) {
        return 0;
    }
    world->SphereCastAll(origin, radius, unit, length, layerMask, hits);
    if (hits.size() > 1) {
        std::sort(hits.begin(), hits.end(), NearestFirst);
    }
    return static_cast<int>(hits.size());
}

std::vector<RaycastHit> Physics::SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                               float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    SphereCastNonAlloc(origin, radius, direction, hits, maxDistance, layerMask);
    return hits;
}

int Physics::OverlapSphereNonAlloc(const glm::vec3& center, float radius, std::vector<Collider*>& found,
                                   int layerMask) {
    found.clear();
    // A radius of 0 is allowed here, though a sphere cast rejects it.
    if (!IsFinite(center) || !std::isfinite(radius) || radius < 0.0f) {
        Log::Warning("a sphere overlap needs a finite centre and a radius of 0 or more");
        return 0;
    }
    PhysicsWorld* world = QueryWorld();
    if (world == nullptr) {
        return 0;
    }
    // The result is not sorted here, so its order is the one the physics world fills in.
    world->OverlapSphere(center, radius, layerMask, found);
    return static_cast<int>(found.size());
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, int layerMask) {
    std::vector<Collider*> found;
    OverlapSphereNonAlloc(center, radius, found, layerMask);
    return found;
}

bool Physics::CheckBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
                       int layerMask) {
    const float w = orientation.w;
    if (!IsFinite(center) || !IsFinite(halfExtents) || !std::isfinite(w) || halfExtents.x < 0.0f ||
        halfExtents.y < 0.0f || halfExtents.z < 0.0f) {
        Log::Warning("a box check needs a finite centre and half extents of 0 or more");
        return false;
    }
    PhysicsWorld* world = QueryWorld();
    if (world == nullptr) {
        return false;
    }
    const float rotationLength = glm::length(orientation);
    // The rotation is brought to unit length, so (2, 0, 0, 0) in w, x, y, z order becomes the
    // identity. One too close to zero to divide by is replaced with the identity.
    const glm::quat unit = rotationLength > 1.0e-6f ? orientation / rotationLength : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return world->CheckBox(center, halfExtents, unit, layerMask);
}
