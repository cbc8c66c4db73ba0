#pragma once
// The game's physics queries on the current world. Every query takes a layer mask
// (bit n selects layer n; -1 selects all) and returns hits in a fixed order:
// nearest first, ties by the collider's instance id. Before each query the moved
// objects are synchronised into the physics world while autoSyncTransforms is set.
//
// Rays do not hit a shape they start inside. Sphere sweeps report the shapes the
// sphere already touches at its start with distance 0, point zero and the normal
// against the sweep direction. Unlimited distances are capped at MaxDistance.
// Bad arguments (zero or non-finite direction, negative distance or radius) log a
// warning and find nothing.

#include <limits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Camera.h"

class Collider;
class GameObject;
class Transform;

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;

    Transform* transform() const;
    GameObject* gameObject() const;
};

class Physics {
public:
    static constexpr int AllLayers = -1;
    static constexpr int IgnoreRaycastLayer = 2;
    // Every layer but "Ignore Raycast": the default of rays and sweeps.
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float MaxDistance = 1.0e6f;

    // Reset to true, true between tests.
    static bool autoSyncTransforms;
    static bool queriesHitTriggers;
    // Layers whose box colliders the physics world keeps in its grid rather than
    // in Bullet: right for many small moving boxes. Answers are the same either
    // way. Reset to none between tests.
    static int gridLayers;

    // Brings the physics world up to date with every moved object.
    static void SyncTransforms();

    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                        int layerMask = DefaultRaycastLayers);
    static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                              float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    // The same into a buffer the caller keeps between calls; returns the hit count.
    static int RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, std::vector<RaycastHit>& hits,
                               float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);

    // The first hit on the segment from start to end.
    static bool Linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit& hit,
                         int layerMask = DefaultRaycastLayers);

    static std::vector<RaycastHit> SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                                 float maxDistance = Infinity, int layerMask = DefaultRaycastLayers);
    static int SphereCastNonAlloc(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                  std::vector<RaycastHit>& hits, float maxDistance = Infinity,
                                  int layerMask = DefaultRaycastLayers);

    // Colliders touching the sphere, ordered by instance id.
    static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, int layerMask = AllLayers);
    static int OverlapSphereNonAlloc(const glm::vec3& center, float radius, std::vector<Collider*>& found,
                                     int layerMask = AllLayers);

    // Whether any collider touches the box.
    static bool CheckBox(const glm::vec3& center, const glm::vec3& halfExtents,
                         const glm::quat& orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f), int layerMask = AllLayers);
};
