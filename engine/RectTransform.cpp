/*
 * Works out a UI rectangle from its anchors, pivot and size delta and keeps localPos in step with
 * them. The anchored position is not stored: it is localPos minus placedReference, so a move of
 * the reference point has to update both. Sizes are computed on demand by climbing the parents,
 * since rect() asks the parent's rect(); a change higher up therefore shows in the size at once,
 * while the position waits for Reanchor.
 */
#include "engine/RectTransform.h"

#include <nlohmann/json.hpp>

namespace {

// A missing key, or anything but a pair of numbers, gives the fallback, so a partial entry leaves
// the other values as they were.
glm::vec2 ReadVec2(const nlohmann::json& data, const char* key, const glm::vec2& fallback) {
    if (!data.contains(key)) {
        return fallback;
    }
    const auto& value = data[key];
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        return fallback;
    }
    return {value[0].get<float>(), value[1].get<float>()};
}

} // namespace

void RectTransform::Deserialize(const nlohmann::json& data) {
    Transform::Deserialize(data);
    minAnchor = ReadVec2(data, "anchorMin", minAnchor);
    maxAnchor = ReadVec2(data, "anchorMax", maxAnchor);
    pivotPoint = ReadVec2(data, "pivot", pivotPoint);
    delta = ReadVec2(data, "sizeDelta", delta);
    if (data.contains("anchoredPosition")) {
        // Read last, since the position is measured from a reference that the anchors and pivot
        // above decide.
        SetAnchoredPosition(ReadVec2(data, "anchoredPosition", glm::vec2(0.0f)));
    }
}

Rect RectTransform::ParentRect() const {
    if (const auto* parentRect = dynamic_cast<const RectTransform*>(parent())) {
        return parentRect->rect();
    }
    return Rect{};
}

glm::vec2 RectTransform::AnchorReference() const {
    const Rect parentRect = ParentRect();
    const glm::vec2 lower = parentRect.min() + minAnchor * parentRect.size();
    const glm::vec2 upper = parentRect.min() + maxAnchor * parentRect.size();
    // The pivot's place between the anchors: with a parent from -100 to 100, anchors 0 and 1 and
    // pivot 0.25, it is -100 + 200 * 0.25 = -50.
    return lower + (upper - lower) * pivotPoint;
}

glm::vec2 RectTransform::anchoredPosition() const { return glm::vec2(localPos) - placedReference; }

void RectTransform::SetAnchoredPosition(const glm::vec2& value) {
    placedReference = AnchorReference();
    const glm::vec2 point = placedReference + value;
    localPos.x = point.x;
    localPos.y = point.y;
    MarkChanged();
}

void RectTransform::Reanchor() {
    const glm::vec2 reference = AnchorReference();
    if (reference == placedReference) {
        return;
    }
    localPos.x += reference.x - placedReference.x;
    localPos.y += reference.y - placedReference.y;
    placedReference = reference;
    MarkChanged();
}

void RectTransform::OnParentChanged(bool worldPositionStays) {
    if (worldPositionStays) {
        // The object stays where it is on screen: its anchored position is what follows.
        placedReference = AnchorReference();
    } else {
        Reanchor();
    }
}

void RectTransform::SetAnchorMin(const glm::vec2& value) {
    // Measured from the old reference; SetAnchoredPosition puts the same offset against the new
    // one, which moves localPos.
    const glm::vec2 kept = anchoredPosition();
    minAnchor = value;
    SetAnchoredPosition(kept);
}

void RectTransform::SetAnchorMax(const glm::vec2& value) {
    const glm::vec2 kept = anchoredPosition();
    maxAnchor = value;
    SetAnchoredPosition(kept);
}

void RectTransform::SetPivot(const glm::vec2& value) {
    const glm::vec2 kept = anchoredPosition();
    pivotPoint = value;
    SetAnchoredPosition(kept);
}

Rect RectTransform::rect() const {
    const Rect parentRect = ParentRect();
    // Anchors that coincide make the delta the whole size; anchors 0 and 1 in a parent 300 wide
    // with delta -20 give 280.
    const glm::vec2 size = (maxAnchor - minAnchor) * parentRect.size() + delta;
    return Rect{-pivotPoint.x * size.x, -pivotPoint.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::offsetMin() const {
    const Rect own = rect();
    const Rect parentRect = ParentRect();
    const glm::vec2 lowerAnchor = parentRect.min() + minAnchor * parentRect.size();
    return glm::vec2(localPos) + own.min() - lowerAnchor;
}

glm::vec2 RectTransform::offsetMax() const {
    const Rect own = rect();
    const Rect parentRect = ParentRect();
    const glm::vec2 upperAnchor = parentRect.min() + maxAnchor * parentRect.size();
    return glm::vec2(localPos) + own.max() - upperAnchor;
}

void RectTransform::SetOffsetMin(const glm::vec2& value) {
    // The offsets are measured against the parent's present rectangle, so localPos has to follow
    // it first.
    Reanchor();
    const glm::vec2 change = value - offsetMin();
    delta -= change;
    // The upper-right corner must hold: with pivot 0.5 a change of 10 shrinks the size by 10 and
    // moves the pivot by 5, so only the lower edge moves.
    const glm::vec2 shift = change * (glm::vec2(1.0f) - pivotPoint);
    localPos.x += shift.x;
    localPos.y += shift.y;
    MarkChanged();
}

void RectTransform::SetOffsetMax(const glm::vec2& value) {
    Reanchor();
    const glm::vec2 change = value - offsetMax();
    delta += change;
    // The mirror case: the size grows by the change, and the pivot moves just enough to hold the
    // lower-left corner.
    const glm::vec2 shift = change * pivotPoint;
    localPos.x += shift.x;
    localPos.y += shift.y;
    MarkChanged();
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    const Rect own = rect();
    return {TransformPoint({own.x, own.y, 0.0f}), TransformPoint({own.x, own.y + own.height, 0.0f}),
            TransformPoint({own.x + own.width, own.y + own.height, 0.0f}),
            TransformPoint({own.x + own.width, own.y, 0.0f})};
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
    const Rect parentRect = ParentRect();
    const int axis = horizontal ? 0 : 1;
    // Solves the size formula of rect() for the delta: 120 wanted, with anchors spanning half of a
    // 200 wide parent, gives 20.
    delta[axis] = size - (maxAnchor[axis] - minAnchor[axis]) * parentRect.size()[axis];
}
