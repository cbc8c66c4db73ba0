#pragma once
// Position, rotation and scale of a game object, and its place in the hierarchy.
// Local values are relative to the parent; world values are computed through the
// parent chain and kept until the transform or one of its parents changes.

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/Component.h"

class Transform;

// Told when the world placement of the transform it watches goes out of date,
// and when that transform goes away. A watcher never touches the transform
// from either call.
class TransformWatcher {
public:
    virtual void OnTransformMoved(Transform* moved) = 0;
    virtual void OnTransformGone(Transform* gone) = 0;

protected:
    ~TransformWatcher() = default;
};

class Transform : public ComponentOf<Transform> {
public:
    static constexpr const char* Name = "Transform";

    Transform() = default;
    Transform(const Transform& other);
    ~Transform() override;
    Transform& operator=(const Transform&) = delete;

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
        MarkMoved();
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

    // Watchers hear when the world placement goes out of date: once after it was
    // last computed (so a moved watcher must read the placement to hear again).
    void AddWatcher(TransformWatcher* watcher);
    void RemoveWatcher(TransformWatcher* watcher);

    // The local values (or the parent) changed: the world values of this
    // transform and everything below it are out of date.
    void MarkChanged() {
        onlyMoved = false;
        if (!worldDirty) {
            InvalidateWorld();
        }
    }
    // Only the local position changed: the same as MarkChanged, and the next
    // refresh may keep the rotation and scale part of the world matrix.
    void MarkMoved() {
        if (!worldDirty) {
            InvalidateWorld();
        }
    }

protected:
    friend class GameObject;
    friend class World;
    // Called at the end of SetParent, once the new parent is in place.
    virtual void OnParentChanged(bool /*worldPositionStays*/) {}
    void RemoveChild(Transform* child);
    void CopyPlacementFrom(const Transform& other);

private:
    // Marks this transform and, below it, every transform not already marked.
    // A transform whose world values are current has current parents, so the
    // walk stops at the first one already out of date.
    void InvalidateWorld();
    // Brings the cached world values up to date, parents first.
    void RefreshWorld() const {
        if (worldDirty) {
            ComputeWorld();
        }
    }
    void ComputeWorld() const;
    // After a pure move the world matrix's first three columns stay as they
    // were, bit for bit, while the position's coordinates keep their signs
    // and the parent's world values are the ones they were computed from:
    // only the last column is computed again, with the same arithmetic.
    bool KeepsLinearPart() const;
    static unsigned char SignsOf(const glm::vec3& position);

    // The fields are laid out in the order a move and a query read them, so a
    // unit's step touches the first few cache lines of its transform only.
protected:
    Transform* parentTransform = nullptr;
    glm::vec3 localPos{0.0f};

private:
    mutable bool worldDirty = true;
    // Since the world values were last computed only the local position
    // changed (cleared by every other change, and by a new parent).
    mutable bool onlyMoved = false;
    // Which of the position's coordinates were below zero at the last
    // computation; a bit of its own when one was not finite.
    mutable unsigned char computedSigns = 0;
    // Set when a child computed its world values; cleared once a walk marked
    // every child out of date, so a move with no current child below it does
    // not visit the children at all.
    mutable bool childMayBeCurrent = false;
    mutable bool inverseDirty = true;
    // Whether a second watcher is there: the list of the rest lies far back,
    // in a line a move does not otherwise read.
    bool hasMoreWatchers = false;
    // Counts the computations of the world values, so a child can tell
    // whether its parent's are still the ones it was computed from.
    mutable unsigned worldVersion = 0;
    mutable unsigned parentVersionSeen = 0;
    // Most transforms have one watcher at most: it sits here, the rest after it
    // in order (the first is null while there is none).
    TransformWatcher* firstWatcher = nullptr;
    mutable glm::mat4 worldMatrix{1.0f};
    mutable glm::quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale{1.0f};

protected:
    glm::quat localRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScl{1.0f};
    std::vector<Transform*> childList;

private:
    std::vector<TransformWatcher*> moreWatchers;
    mutable glm::mat4 inverseWorld{1.0f};
};

glm::quat EulerToQuat(const glm::vec3& degrees);
glm::vec3 QuatToEuler(const glm::quat& rotation);
