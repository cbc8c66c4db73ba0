#pragma once
// Position, rotation and scale of a game object, and its place in the hierarchy.
// Local values are relative to the parent; world values are computed through the
// parent chain.

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"

class Transform : public ComponentOf<Transform> {
public:
    static constexpr const char* Name = "Transform";

    Transform() = default;
    Transform(const Transform& other);
    ~Transform() override = default;

    bool IsBehaviour() const override { return false; }
    void Deserialize(const nlohmann::json& data) override;

    // Hierarchy.
    Transform* parent() const { return parentTransform; }
    // worldPositionStays keeps the world position, rotation and scale.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(childList.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return childList; }
    // Path of child names separated by "/", relative to this transform.
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    Transform* root() const;
    bool IsChildOf(const Transform* other) const;
    void DetachChildren();

    // Local values.
    const glm::vec3& localPosition() const { return localPos; }
    void SetLocalPosition(const glm::vec3& value) {
        localPos = value;
        MarkChanged();
    }
    const glm::quat& localRotation() const { return localRot; }
    void SetLocalRotation(const glm::quat& value) {
        localRot = value;
        MarkChanged();
    }
    const glm::vec3& localScale() const { return localScl; }
    void SetLocalScale(const glm::vec3& value) {
        localScl = value;
        MarkChanged();
    }
    // Euler angles in degrees, applied Z, then X, then Y.
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World values.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& value);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& value);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;
    glm::vec3 up() const;
    glm::vec3 right() const;

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& point) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& point) const;
    glm::vec3 TransformDirection(const glm::vec3& direction) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& direction) const;

    void Translate(const glm::vec3& offset, bool inWorldSpace = false);
    void Rotate(const glm::vec3& eulerDegrees, bool inWorldSpace = false);
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    // Change tracking, so that the physics world moves only what moved. While
    // tracking is on, every transform whose placement (or parent) changes is
    // listed once until the list is taken.
    static void TrackChanges(bool enabled);
    // Hands out the listed transforms that still exist and empties the list.
    // False when the list overflowed, or tracking was off for a while: then
    // anything may have moved.
    static bool TakeChanged(std::vector<Transform*>& out, std::vector<int>& ids);
    void MarkChanged() {
        if (changeTracking && !changeListed) {
            ListChange();
        }
    }

protected:
    friend class GameObject;
    friend class World;
    // Called at the end of SetParent, once the new parent is in place.
    virtual void OnParentChanged(bool /*worldPositionStays*/) {}
    void RemoveChild(Transform* child);
    void CopyPlacementFrom(const Transform& other);
    void ListChange();

    static inline bool changeTracking = false;
    bool changeListed = false;

    Transform* parentTransform = nullptr;
    std::vector<Transform*> childList;
    glm::vec3 localPos{0.0f};
    glm::quat localRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScl{1.0f};
};

glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& rotation);
