#pragma once
// A scroll area: the player drags its content through its viewport. Released,
// the content glides on (inertia) and slows down; past an end it springs back
// (elastic), or it stops dead at the ends (clamped), or it may go anywhere
// (unrestricted). Combine with a RectMask on the viewport to clip the content.
//
// Positions are the content's anchored position; the normalized position is 0
// at the bottom (left) end and 1 at the top (right) end, per axis. Every change
// of position tells onValueChanged the normalized position.
//
// Prefab fields: "content" (path of the content below the scroll area),
// "viewport" (path; "" or missing: the scroll area itself), "horizontal",
// "vertical", "movementType" ("unrestricted" | "elastic" | "clamped"),
// "elasticity" (seconds to spring back), "inertia", "decelerationRate" (speed
// kept after a second), "scrollSensitivity" (design units per wheel step).

#include <glm/vec2.hpp>

#include "engine/RectTransform.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiRef.h"

class ScrollRect : public ComponentOf<ScrollRect, UIBehaviour> {
public:
    static constexpr const char* Name = "ScrollRect";
    enum class MovementType { Unrestricted, Elastic, Clamped };

    void Deserialize(const nlohmann::json& data) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    unsigned HandledPointerEvents() const override {
        return PointerEvent::InitializePotentialDrag | PointerEvent::BeginDrag | PointerEvent::Drag |
               PointerEvent::EndDrag | PointerEvent::Scroll;
    }
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

    RectTransform* content() const { return contentRef.Get(this); }
    void SetContent(RectTransform* value) { contentRef.Set(this, value); }
    RectTransform* viewport() const;
    void SetViewport(RectTransform* value) { viewportRef.Set(this, value); }

    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 40.0f;

    // Design units per second, in the content's parent's space.
    glm::vec2 velocity() const { return speed; }
    void SetVelocity(glm::vec2 value) { speed = value; }
    void StopMovement() { speed = glm::vec2(0.0f); }
    bool IsDragging() const { return dragging; }

    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 value);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float value);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float value);

    // How far the content must move (per axis) to be back inside its ends, if
    // it first moved by delta.
    glm::vec2 CalculateOffset(glm::vec2 delta) const;

    // The normalized position after every change.
    UiEvent<glm::vec2> onValueChanged;

private:
    struct Bounds {
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
        glm::vec2 size() const { return max - min; }
    };
    // The viewport's and the content's rectangles in the viewport's space; a
    // content smaller than the viewport counts as the viewport's size, held by
    // its pivot.
    void UpdateBounds(Bounds& view, Bounds& contentBounds) const;
    void SetContentAnchoredPosition(glm::vec2 position);
    // One axis of SetNormalizedPosition: 0 horizontal, 1 vertical.
    void SetAxisNormalizedPosition(int axis, float value);
    // The pointer in the viewport's local space; false when it is off the canvas.
    bool LocalPointer(const PointerEventData& data, glm::vec2& local) const;
    void NotifyIfMoved();

    UiRef<RectTransform> contentRef;
    UiRef<RectTransform> viewportRef;
    glm::vec2 speed{0.0f};
    bool dragging = false;
    glm::vec2 pointerStart{0.0f};
    glm::vec2 contentStart{0.0f};
    glm::vec2 previousPosition{0.0f};
    glm::vec2 lastNotified{-1e9f};
    Bounds lastView;
    Bounds lastContent;
};
