#pragma once
// Base of the collider components. A collider is a shape in the physics world on
// its object's layer while the object is active and the collider enabled. The
// shape follows the object's world position and rotation and is sized by its
// lossy scale; moves are picked up when the physics world synchronises, which
// touches only the colliders whose transforms told them they moved.
//
// Prefab keys shared by every collider: "isTrigger" (bool), "enabled" (bool).

#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"
#include "engine/Transform.h"

class btCollisionObject;
class btCollisionShape;
class PhysicsWorld;

class Collider : public Component, private TransformWatcher {
public:
    Collider();
    // A copy takes the settings only; it enters the physics world when it is enabled.
    Collider(const Collider& other);
    ~Collider() override;

    void Deserialize(const nlohmann::json& data) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Triggers are found by queries while Physics::queriesHitTriggers is set.
    bool isTrigger = false;

    // Whether the collider is in the physics world now (active, enabled, with a valid shape).
    bool InPhysicsWorld() const { return physicsWorld != nullptr && inBulletWorld; }
    // The Bullet object, for the physics world only.
    btCollisionObject* BulletObject() const { return body.get(); }
    // Whether the physics world keeps this collider in its grid of boxes rather than in Bullet.
    bool InGrid() const { return gridIndex >= 0; }

protected:
    // A new Bullet shape at the given (positive) world scale, or nothing when the
    // settings describe no usable shape (the caller logs it).
    virtual std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const = 0;
    // Where the shape sits in the object's local space.
    virtual glm::vec3 ShapeCenter() const { return glm::vec3(0.0f); }
    // A box's half extents at the given world scale; false for other shapes.
    virtual bool BoxHalfExtents(const glm::vec3& scale, glm::vec3& half) const {
        (void)scale;
        (void)half;
        return false;
    }
    // Settings changed: the shape is rebuilt at the next synchronisation.
    void MarkShapeDirty();

    // Prefab readers that keep the fallback (and log the key) when a value has the wrong type.
    static glm::vec3 ReadVector(const nlohmann::json& data, const char* key, const glm::vec3& fallback);
    static float ReadNumber(const nlohmann::json& data, const char* key, float fallback);

private:
    friend class PhysicsWorld;
    void RebuildShape(const glm::vec3& scale);
    void OnTransformMoved(Transform* moved) override;
    void OnTransformGone(Transform*) override { watched = nullptr; }
    void Watch(Transform* target);

    // What a move and its placement read come first.
    PhysicsWorld* physicsWorld = nullptr; // set while registered
    int dirtyIndex = -1;                  // slot in the physics world's list of moved colliders
    int gridIndex = -1;                   // entry in the physics world's grid of boxes
    // What the grid entry's box was last built from: while the settings, the
    // world rotation and the scale stay the same bit for bit, so do the box's
    // axes, half extents and rounding, and a move only places its centre.
    bool gridBoxCurrent = false;
    glm::quat gridRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 gridScale{1.0f};
    glm::vec3 gridShapeCenter{0.0f};
    Transform* watched = nullptr;         // the transform that tells of moves, while registered
    int worldIndex = -1;                  // slot in the physics world's list
    bool inBulletWorld = false;
    bool shapeDirty = true;
    glm::vec3 builtScale{1.0f};
    std::unique_ptr<btCollisionObject> body;
    std::unique_ptr<btCollisionShape> shape;
};
