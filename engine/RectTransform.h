#pragma once
// A transform for UI: a rectangle placed against its parent's rectangle by
// anchors (fractions of the parent's size), a pivot, an anchored position and a
// size delta. The local position stays the point where the pivot sits, so all of
// Transform keeps working on UI objects.
//
// The anchored position is what stays when the parent's rectangle changes (a
// window resize, a parent that stretches): Reanchor moves the local position
// after such a change, and the canvas does so for its whole tree before layout,
// hit-testing and drawing.

#include <array>

#include <glm/vec2.hpp>

#include "engine/Rect.h"
#include "engine/Transform.h"

class RectTransform : public ComponentOf<RectTransform, Transform> {
public:
    static constexpr const char* Name = "RectTransform";

    void Deserialize(const nlohmann::json& data) override;

    const glm::vec2& anchorMin() const { return minAnchor; }
    const glm::vec2& anchorMax() const { return maxAnchor; }
    const glm::vec2& pivot() const { return pivotPoint; }
    const glm::vec2& sizeDelta() const { return delta; }
    // Keeps the anchored position while the anchors or the pivot move.
    void SetAnchorMin(const glm::vec2& value);
    void SetAnchorMax(const glm::vec2& value);
    void SetPivot(const glm::vec2& value);
    void SetSizeDelta(const glm::vec2& value) { delta = value; }

    // Offset of the pivot from the anchors' reference point.
    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(const glm::vec2& value);

    // The rectangle in local space (relative to the pivot).
    Rect rect() const;
    // Offsets of the lower-left and upper-right corners from their anchors.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    void SetOffsetMin(const glm::vec2& value);
    void SetOffsetMax(const glm::vec2& value);
    // Lower-left, upper-left, upper-right, lower-right, in world space.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    void SetSizeWithCurrentAnchors(bool horizontal, float size);

    // Follows a change of the parent's rectangle since the last placement, so
    // that the anchored position holds. Cheap when nothing changed.
    void Reanchor();

protected:
    void OnParentChanged(bool worldPositionStays) override;

private:
    // The parent's rectangle, or an empty one at the origin.
    Rect ParentRect() const;
    glm::vec2 AnchorReference() const;

    glm::vec2 minAnchor{0.5f, 0.5f};
    glm::vec2 maxAnchor{0.5f, 0.5f};
    glm::vec2 pivotPoint{0.5f, 0.5f};
    glm::vec2 delta{100.0f, 100.0f};
    // The anchors' reference point at the last placement: the local position
    // minus this is the anchored position.
    glm::vec2 placedReference{0.0f, 0.0f};
};
