/*
 * Holds an object's local placement and its links in the hierarchy, and works out world matrix,
 * rotation and scale only when they are read. A change marks the transform dirty, and
 * InvalidateWorld carries that to watchers and to descendants that were current. The next world
 * read goes through ComputeWorld, which brings the parent up to date first, so a current transform
 * always has current ancestors. World setters go the other way, turning the wanted value into a
 * local one through the parent.
 */
#include "engine/Transform.h"

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"

namespace {

// Brings an angle into the range from 0 to just under 360: -90 becomes 270, 725 becomes 5, and
// -0.0001 first becomes 359.9999 and then 0.
float NormalizeDegrees(float degrees) {
    float value = std::fmod(degrees, 360.0f);
    if (value < 0.0f) {
        value += 360.0f;
    }
    // Values a rounding step below 360 read as 0.
    if (value > 359.9995f) {
        value = 0.0f;
    }
    return value;
}

// All or nothing: one element that is not a number gives the whole fallback, never a mix. The
// check also keeps get<float> from throwing.
glm::vec3 ReadVec3(const nlohmann::json& value, const glm::vec3& fallback) {
    if (!value.is_array() || value.size() != 3) {
        return fallback;
    }
    for (const auto& element : value) {
        if (!element.is_number()) {
            return fallback;
        }
    }
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

} // namespace

// The product applies right to left: roll about Z, then pitch about X, then yaw about Y.
// QuatToEuler must take angles out in this same order, or values would not survive a round trip.
glm::quat EulerToQuat(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Angles come back in 0 to 360 whatever went in, so a yaw set as -90 reads as 270.
glm::vec3 QuatToEuler(const glm::quat& rotation) {
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(rotation)), yaw, pitch, roll);
    return {NormalizeDegrees(glm::degrees(pitch)), NormalizeDegrees(glm::degrees(yaw)),
            NormalizeDegrees(glm::degrees(roll))};
}

// The hierarchy is rebuilt by whoever copies the tree; only placement is copied.
Transform::Transform(const Transform& other)
    : ComponentOf<Transform>(other), localPos(other.localPos), localRot(other.localRot), localScl(other.localScl) {}

void Transform::CopyPlacementFrom(const Transform& other) {
    localPos = other.localPos;
    localRot = other.localRot;
    localScl = other.localScl;
    MarkChanged();
}

// A missing key leaves that part of the placement as it was. A malformed position or scale also
// keeps the current value, while a malformed rotation becomes no rotation.
void Transform::Deserialize(const nlohmann::json& data) {
    if (data.contains("position")) {
        localPos = ReadVec3(data["position"], localPos);
    }
    if (data.contains("rotation")) {
        localRot = EulerToQuat(ReadVec3(data["rotation"], glm::vec3(0.0f)));
    }
    if (data.contains("scale")) {
        localScl = ReadVec3(data["scale"], localScl);
    }
    MarkChanged();
}

// Giving the current parent again does nothing, not even a change of sibling order; a new parent
// gets this transform as its last child.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentTransform) {
        return;
    }
    // A transform cannot become a child of itself or of its own descendant.
    if (newParent != nullptr && (newParent == this || newParent->IsChildOf(this))) {
        return;
    }
    // World placement and activity must be read before the links change; afterwards they would be
    // worked out through the new parent.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    GameObject* object = gameObject();
    const bool wasActive = object->activeInHierarchy();
    const bool wasRoot = parentTransform == nullptr;

    if (parentTransform != nullptr) {
        parentTransform->RemoveChild(this);
    }
    parentTransform = newParent;
    GameObject::HierarchyChanged();
    if (newParent != nullptr) {
        newParent->childList.push_back(this);
    }
    MarkChanged();

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 parentScale = newParent != nullptr ? newParent->lossyScale() : glm::vec3(1.0f);
        // World scale is a per-axis product, so division undoes it: world 6 under a parent of 2
        // gives local 3. An axis where the parent's scale is 0 cannot be divided and takes the
        // world value as it is.
        localScl = glm::vec3(parentScale.x != 0.0f ? worldScale.x / parentScale.x : worldScale.x,
                             parentScale.y != 0.0f ? worldScale.y / parentScale.y : worldScale.y,
                             parentScale.z != 0.0f ? worldScale.z / parentScale.z : worldScale.z);
    }
    OnParentChanged(worldPositionStays);

    // The world is not told about changes to templates.
    if (object->IsTemplate()) {
        return;
    }
    World& world = World::Current();
    // Moving from one parent to another is no root change, so the world hears only when the object
    // becomes a root or stops being one.
    if (wasRoot != (parentTransform == nullptr)) {
        world.OnRootChanged(object);
    }
    const bool isActive = object->activeInHierarchy();
    if (wasActive != isActive) {
        world.OnActivationChanged(object, isActive);
    }
}

// Leaves the child's own parent link alone; SetParent sets that right after.
void Transform::RemoveChild(Transform* child) {
    childList.erase(std::remove(childList.begin(), childList.end(), child), childList.end());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return childList[static_cast<size_t>(index)];
}

// Walks down one name at a time, taking the first child that matches and never going back: if two
// children are named A and only the second holds B, "A/B" finds nothing. Empty parts are skipped,
// so "A//B" equals "A/B" and an empty path gives this transform.
Transform* Transform::Find(const std::string& path) const {
    const Transform* at = this;
    size_t begin = 0;
    while (begin <= path.size()) {
        size_t end = path.find('/', begin);
        if (end == std::string::npos) {
            end = path.size();
        }
        const std::string part = path.substr(begin, end - begin);
        if (!part.empty()) {
            const Transform* next = nullptr;
            for (Transform* child : at->childList) {
                if (child->gameObject()->name() == part) {
                    next = child;
                    break;
                }
            }
            if (next == nullptr) {
                return nullptr;
            }
            at = next;
        }
        begin = end + 1;
    }
    return const_cast<Transform*>(at);
}

// A root's index is its place in the world's root list, or 0 when it is not listed there.
int Transform::GetSiblingIndex() const {
    if (parentTransform == nullptr) {
        const auto& roots = World::Current().Roots();
        const auto it = std::find(roots.begin(), roots.end(), gameObject());
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    const auto& siblings = parentTransform->childList;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// Does nothing for roots. The index counts the siblings without this one, because it is taken out
// first: moving A to 1 in A, B, C gives B, A, C.
void Transform::SetSiblingIndex(int index) {
    if (parentTransform == nullptr) {
        return;
    }
    auto& siblings = parentTransform->childList;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

// Relies on the clamp in SetSiblingIndex to bring the huge index down to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

Transform* Transform::root() const {
    const Transform* at = this;
    while (at->parentTransform != nullptr) {
        at = at->parentTransform;
    }
    return const_cast<Transform*>(at);
}

// A transform counts as its own child here, and a null other gives false.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* at = this; at != nullptr; at = at->parentTransform) {
        if (at == other) {
            return true;
        }
    }
    return false;
}

void Transform::DetachChildren() {
    // SetParent removes each child from childList, so the loop has to walk a copy.
    const auto copy = childList;
    for (Transform* child : copy) {
        child->SetParent(nullptr, true);
    }
}

glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(localRot); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRot = EulerToQuat(degrees);
    MarkChanged();
}

// Packs the signs into bits, 1 for x, 2 for y and 4 for z: (-1, 2, -3) gives 5. The value 8 stands
// alone for a position that is not finite.
unsigned char Transform::SignsOf(const glm::vec3& position) {
    constexpr unsigned char NotFinite = 8;
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        return NotFinite;
    }
    return static_cast<unsigned char>((position.x < 0.0f ? 1 : 0) | (position.y < 0.0f ? 2 : 0) |
                                      (position.z < 0.0f ? 4 : 0));
}

// The local matrix is translate * rotate * scale. Its first three columns take
// the position only through products of its coordinates with zeros, whose
// signs follow the coordinates' signs; a coordinate that is not finite would
// turn them into NaN. Its last column is the position itself, with a zero of
// either sign read as +0, and 1.
bool Transform::KeepsLinearPart() const {
    if (!onlyMoved) {
        return false;
    }
    const unsigned char signs = SignsOf(localPos);
    if (signs != computedSigns || (signs & 8) != 0) {
        return false;
    }
    if (parentTransform != nullptr) {
        // The parent's version means something only once the parent is refreshed. ComputeWorld
        // also counts on this refresh when it reads the parent's matrix on its short path.
        parentTransform->RefreshWorld();
        if (parentTransform->worldVersion != parentVersionSeen) {
            return false;
        }
    }
    return true;
}

void Transform::ComputeWorld() const {
    if (KeepsLinearPart()) {
        const glm::vec4 local(localPos.x + 0.0f, localPos.y + 0.0f, localPos.z + 0.0f, 1.0f);
        if (parentTransform == nullptr) {
            worldMatrix[3] = local;
        } else {
            // Column by column as the matrix product does it.
            const glm::mat4& parent = parentTransform->worldMatrix;
            // With a parent at (10, 0, 0) scaled by 2, a local (3, 0, 0) lands at (16, 0, 0).
            worldMatrix[3] = parent[0] * local.x + parent[1] * local.y + parent[2] * local.z + parent[3] * local.w;
        }
    } else {
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPos) * glm::mat4_cast(localRot) *
                                glm::scale(glm::mat4(1.0f), localScl);
        if (parentTransform == nullptr) {
            worldMatrix = local;
            worldRotation = localRot;
            worldScale = localScl;
        } else {
            parentTransform->RefreshWorld();
            worldMatrix = parentTransform->worldMatrix * local;
            worldRotation = parentTransform->worldRotation * localRot;
            // Multiplied axis by axis without regard to rotation, so under a turned, unevenly
            // scaled parent it is not the exact scale in the matrix.
            worldScale = parentTransform->worldScale * localScl;
            parentVersionSeen = parentTransform->worldVersion;
        }
        computedSigns = SignsOf(localPos);
        onlyMoved = true;
    }
    if (parentTransform != nullptr) {
        // Without this flag the parent's next InvalidateWorld would stop early and leave this
        // transform with an old matrix.
        parentTransform->childMayBeCurrent = true;
    }
    // Children compare this number with the one they last used, so it has to rise on each
    // recompute, even when only the position moved.
    ++worldVersion;
    worldDirty = false;
    inverseDirty = true;
}

// Descendants are visited only if they are current. One already dirty can be skipped with its
// whole subtree, since nothing below it can be current; its watchers are therefore not told of
// further ancestor moves until it is read again.
void Transform::InvalidateWorld() {
    worldDirty = true;
    if (firstWatcher != nullptr) {
        firstWatcher->OnTransformMoved(this);
        if (hasMoreWatchers) {
            for (TransformWatcher* watcher : moreWatchers) {
                watcher->OnTransformMoved(this);
            }
        }
    }
    if (!childMayBeCurrent) {
        return;
    }
    // Cleared before the walk, because a watcher may read a child during it; that child's
    // ComputeWorld sets the flag again, and clearing afterwards would lose it.
    childMayBeCurrent = false;
    for (Transform* child : childList) {
        if (!child->worldDirty) {
            child->InvalidateWorld();
        }
    }
}

// Null and repeated watchers are ignored. The first has its own field and the vector holds the
// rest, with hasMoreWatchers mirroring whether it is empty. Only pointers are kept, so a watcher
// must be removed before it is destroyed.
void Transform::AddWatcher(TransformWatcher* watcher) {
    if (watcher == nullptr || watcher == firstWatcher ||
        std::find(moreWatchers.begin(), moreWatchers.end(), watcher) != moreWatchers.end()) {
        return;
    }
    if (firstWatcher == nullptr) {
        firstWatcher = watcher;
    } else {
        moreWatchers.push_back(watcher);
        hasMoreWatchers = true;
    }
}

void Transform::RemoveWatcher(TransformWatcher* watcher) {
    if (watcher == nullptr) {
        return;
    }
    if (watcher == firstWatcher) {
        if (moreWatchers.empty()) {
            firstWatcher = nullptr;
        } else {
            // The next watcher moves up so that a null firstWatcher always means no watchers at
            // all, which InvalidateWorld and the destructor rely on.
            firstWatcher = moreWatchers.front();
            moreWatchers.erase(moreWatchers.begin());
        }
        hasMoreWatchers = !moreWatchers.empty();
        return;
    }
    moreWatchers.erase(std::remove(moreWatchers.begin(), moreWatchers.end(), watcher), moreWatchers.end());
    hasMoreWatchers = !moreWatchers.empty();
}

Transform::~Transform() {
    if (firstWatcher != nullptr) {
        firstWatcher->OnTransformGone(this);
        for (TransformWatcher* watcher : moreWatchers) {
            watcher->OnTransformGone(this);
        }
    }
}

glm::mat4 Transform::localToWorldMatrix() const {
    RefreshWorld();
    return worldMatrix;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    // Refreshing has to come before the test, since ComputeWorld is what marks the inverse as
    // outdated.
    RefreshWorld();
    if (inverseDirty) {
        inverseWorld = glm::inverse(worldMatrix);
        inverseDirty = false;
    }
    return inverseWorld;
}

glm::vec3 Transform::position() const {
    // A root's local placement is its world placement, so no matrix is needed and a dirty root
    // stays dirty.
    if (parentTransform == nullptr) {
        return localPos;
    }
    RefreshWorld();
    return glm::vec3(worldMatrix[3]);
}

void Transform::SetPosition(const glm::vec3& value) {
    if (parentTransform == nullptr) {
        localPos = value;
    } else {
        // Under a parent at (10, 0, 0) scaled by 2, world (16, 0, 0) becomes local (3, 0, 0).
        localPos = glm::vec3(parentTransform->worldToLocalMatrix() * glm::vec4(value, 1.0f));
    }
    MarkMoved();
}

glm::quat Transform::rotation() const {
    if (parentTransform == nullptr) {
        return localRot;
    }
    RefreshWorld();
    return worldRotation;
}

void Transform::SetRotation(const glm::quat& value) {
    if (parentTransform == nullptr) {
        localRot = value;
    } else {
        // Chosen so that parent times local gives value again: a parent yaw of 90 and a wanted yaw
        // of 120 leave a local yaw of 30.
        localRot = glm::inverse(parentTransform->rotation()) * value;
    }
    MarkChanged();
}

glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

glm::vec3 Transform::lossyScale() const {
    if (parentTransform == nullptr) {
        return localScl;
    }
    RefreshWorld();
    return worldScale;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }

glm::vec3 Transform::TransformPoint(const glm::vec3& point) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(point, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& point) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(point, 1.0f));
}

// Uses rotation alone, so position and scale do not affect the result, unlike TransformPoint.
glm::vec3 Transform::TransformDirection(const glm::vec3& direction) const { return rotation() * direction; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& direction) const {
    return glm::inverse(rotation()) * direction;
}

void Transform::Translate(const glm::vec3& offset, bool inWorldSpace) {
    if (inWorldSpace) {
        SetPosition(position() + offset);
    } else {
        // The offset follows the object's own axes but is measured in world units: at yaw 90, (0,
        // 0, 1) moves it one unit along world X, even under a scaled parent.
        SetPosition(position() + TransformDirection(offset));
    }
}

void Transform::Rotate(const glm::vec3& eulerDegrees, bool inWorldSpace) {
    const glm::quat delta = EulerToQuat(eulerDegrees);
    if (inWorldSpace) {
        // Multiplying on the left turns about world axes; on the right, as below, it turns about
        // the object's own.
        SetRotation(delta * rotation());
    } else {
        localRot = localRot * delta;
        MarkChanged();
    }
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 direction = target - position();
    // A target this close gives no usable direction, and normalizing it could give NaN, so the
    // rotation stays.
    if (glm::length(direction) < 1e-6f) {
        return;
    }
    glm::vec3 upAxis = worldUp;
    // Looking straight along the up axis leaves the sideways axis undefined, as with a target
    // directly overhead; Z then serves as up.
    if (glm::length(glm::cross(glm::normalize(direction), upAxis)) < 1e-6f) {
        upAxis = glm::vec3(0, 0, 1);
    }
    // quatLookAtLH points +Z at the target, as the game's models face.
    SetRotation(glm::quatLookAtLH(glm::normalize(direction), upAxis));
}
