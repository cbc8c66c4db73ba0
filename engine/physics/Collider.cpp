/*
 * Ties a collider's life to its registration in the physics world and owns its Bullet object and
 * shape. Enabling registers it; disabling, destroying and destruction take it out again. Changed
 * settings and moved transforms only put a registered collider on the physics world's list of
 * moved ones, and RebuildShape does the costly work later. The static readers give the derived
 * colliders one way to handle bad prefab values.
 */
#include "engine/physics/Collider.h"

#include <cmath>

#include <btBulletCollisionCommon.h>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/physics/PhysicsWorld.h"

Collider::Collider() : body(std::make_unique<btCollisionObject>()) { body->setUserPointer(this); }

// The copy gets its own Bullet object, whose user pointer must name the copy and not the source.
// Registration, the watched transform and the shape keep their defaults, so the copy starts
// unregistered and dirty.
Collider::Collider(const Collider& other)
    : Component(other), isTrigger(other.isTrigger), body(std::make_unique<btCollisionObject>()) {
    body->setUserPointer(this);
}

Collider::~Collider() {
    if (physicsWorld != nullptr) {
        physicsWorld->Remove(this);
    }
    // Leaves the transform's watchers, so a later move cannot call a destroyed collider.
    Watch(nullptr);
}

void Collider::Deserialize(const nlohmann::json& data) {
    Component::Deserialize(data);
    if (data.contains("isTrigger")) {
        if (data["isTrigger"].is_boolean()) {
            isTrigger = data["isTrigger"].get<bool>();
        } else {
            Log::Warning("the collider key is not a bool: isTrigger");
        }
    }
}

void Collider::OnEnable() {
    if (gameObject() == nullptr || gameObject()->IsTemplate()) {
        return;
    }
    PhysicsWorld::Of(World::Current()).Add(this);
}

void Collider::OnDisable() {
    if (physicsWorld != nullptr) {
        physicsWorld->Remove(this);
    }
}

void Collider::OnDestroy() { OnDisable(); }

// If BuildShape returns nothing, the Bullet object's shape and the owned shape both become null.
void Collider::RebuildShape(const glm::vec3& scale) {
    shapeDirty = false;
    builtScale = scale;
    // The new shape is built before the old one goes, so the Bullet object never
    // points at freed memory.
    std::unique_ptr<btCollisionShape> rebuilt = BuildShape(scale);
    body->setCollisionShape(rebuilt.get());
    shape = std::move(rebuilt);
}

void Collider::MarkShapeDirty() {
    shapeDirty = true;
    gridBoxCurrent = false;
    // An unregistered collider has no list to join; shapeDirty stays set until a rebuild.
    if (physicsWorld != nullptr) {
        physicsWorld->MarkMoved(this);
    }
}

void Collider::OnTransformMoved(Transform*) {
    if (physicsWorld != nullptr) {
        physicsWorld->MarkMoved(this);
    }
}

void Collider::Watch(Transform* target) {
    if (watched == target) {
        return;
    }
    if (watched != nullptr) {
        watched->RemoveWatcher(this);
    }
    watched = target;
    if (watched != nullptr) {
        watched->AddWatcher(this);
    }
}

glm::vec3 Collider::ReadVector(const nlohmann::json& data, const char* key, const glm::vec3& fallback) {
    if (!data.contains(key)) {
        return fallback;
    }
    const nlohmann::json& value = data[key];
    bool valid = value.is_array() && value.size() == 3;
    for (size_t i = 0; valid && i < 3; ++i) {
        // The type is tested first because get throws on a value that is not a number. A number
        // beyond the range of float, such as 1e39, fails the finite test.
        valid = value[i].is_number() && std::isfinite(value[i].get<float>());
    }
    if (!valid) {
        Log::Warning(std::string("the collider key is not three numbers: ") + key);
        return fallback;
    }
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

float Collider::ReadNumber(const nlohmann::json& data, const char* key, float fallback) {
    if (!data.contains(key)) {
        return fallback;
    }
    const nlohmann::json& value = data[key];
    if (!value.is_number() || !std::isfinite(value.get<float>())) {
        Log::Warning(std::string("the collider key is not a number: ") + key);
        return fallback;
    }
    return value.get<float>();
}
