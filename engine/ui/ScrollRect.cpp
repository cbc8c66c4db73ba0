/*
 * Moves a content rectangle inside a viewport in answer to drags, the wheel, inertia and direct
 * calls. Pointer handlers place the content at once, while LateUpdate does what needs time:
 * springing back, gliding, and measuring the drag's speed for the glide after release. Both ends
 * of the range come from UpdateBounds, on which CalculateOffset and the normalized position are
 * built, so all of them agree on where the content ends. Moves go through
 * SetContentAnchoredPosition, which holds an axis that is switched off. Listeners are told once
 * per LateUpdate, after the frame's movement, not from the handlers.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiJson.h"

namespace {

// How far a content dragged past its end moves: less and less the further it
// goes, never more than the viewport.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) {
        return 0.0f;
    }
    // The result keeps the sign of the pull and approaches the view size without reaching it: a
    // pull of 100 in a view of 100 gives about 35.5, and a pull of 200 about 52.4.
    return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0.0f ? -1.0f : 1.0f);
}

// A critically damped spring towards target, reaching it in about smoothTime.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float deltaTime) {
    // An elasticity of 0 is allowed, so this floor prevents a division by zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A cheap approximation of exp(-x) that stays between 0 and 1 for long frames too, so the
    // spring doesn't blow up.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * deltaTime;
    speed = (speed - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never past the target.
    if ((target - current > 0.0f) == (result > target)) {
        // Overshoot is cut to the target, which also makes the speed below 0. That division needs
        // a deltaTime above 0, which LateUpdate checks before calling.
        result = target;
        speed = (result - target) / deltaTime;
    }
    return result;
}

} // namespace

void ScrollRect::Deserialize(const nlohmann::json& data) {
    Component::Deserialize(data);
    // A value that isn't a string is ignored and leaves the reference as it was.
    if (data.contains("content") && data["content"].is_string()) {
        contentRef.SetPath(data["content"].get<std::string>());
    }
    if (data.contains("viewport") && data["viewport"].is_string()) {
        viewportRef.SetPath(data["viewport"].get<std::string>());
    }
    horizontal = UiJson::Bool(data, "horizontal", horizontal);
    vertical = UiJson::Bool(data, "vertical", vertical);
    movementType = UiJson::Enum(data, "movementType", movementType,
                                {{"unrestricted", MovementType::Unrestricted},
                                 {"elastic", MovementType::Elastic},
                                 {"clamped", MovementType::Clamped}},
                                Name);
    elasticity = std::max(0.0f, UiJson::Float(data, "elasticity", elasticity));
    inertia = UiJson::Bool(data, "inertia", inertia);
    // Kept within 0 to 1 so that the glide can only slow down, never speed up.
    decelerationRate = std::clamp(UiJson::Float(data, "decelerationRate", decelerationRate), 0.0f, 1.0f);
    scrollSensitivity = UiJson::Float(data, "scrollSensitivity", scrollSensitivity);
}

void ScrollRect::OnEnable() {
    speed = glm::vec2(0.0f);
    dragging = false;
}

void ScrollRect::OnDisable() {
    dragging = false;
    speed = glm::vec2(0.0f);
}

// Falls back to the scroll area's own rectangle when no viewport is set, and also when the one
// that is set can't be found.
RectTransform* ScrollRect::viewport() const {
    if (viewportRef.IsSet()) {
        if (RectTransform* found = viewportRef.Get(this)) {
            return found;
        }
    }
    return rectTransform();
}

void ScrollRect::UpdateBounds(Bounds& view, Bounds& contentBounds) const {
    const RectTransform* port = viewport();
    const RectTransform* box = content();
    if (port == nullptr || box == nullptr) {
        view = contentBounds = Bounds{};
        return;
    }
    const Rect viewRect = port->rect();
    view.min = viewRect.min();
    view.max = viewRect.max();
    // The corners go through world space into the viewport's space, so the content's scale and
    // rotation count. A rotated content is measured by its bounding box.
    const auto corners = box->GetWorldCorners();
    glm::vec2 low(std::numeric_limits<float>::max());
    glm::vec2 high(std::numeric_limits<float>::lowest());
    for (const glm::vec3& corner : corners) {
        const glm::vec2 local(port->InverseTransformPoint(corner));
        low = glm::min(low, local);
        high = glm::max(high, local);
    }
    contentBounds.min = low;
    contentBounds.max = high;
    // Widening a small content leaves it no room to scroll. In a view of 100, a content of 40 with
    // pivot 1 gets all 60 spare units added at its low end, so its high end is the one held in
    // place.
    const glm::vec2 pivot = box->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float excess = view.size()[axis] - contentBounds.size()[axis];
        if (excess > 0.0f) {
            contentBounds.min[axis] -= excess * pivot[axis];
            contentBounds.max[axis] += excess * (1.0f - pivot[axis]);
        }
    }
}

glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movementType == MovementType::Unrestricted) {
        return offset;
    }
    Bounds view;
    Bounds box;
    UpdateBounds(view, box);
    const bool axes[2] = {horizontal, vertical};
    for (int axis = 0; axis < 2; ++axis) {
        if (!axes[axis]) {
            continue;
        }
        // With a view of 0 to 100 and a content of -50 to 100, a delta of 70 puts the low end at
        // 20, so the offset is -20. The content is at least as large as the view, so it can't
        // leave a gap at both ends at once.
        const float low = box.min[axis] + delta[axis];
        const float high = box.max[axis] + delta[axis];
        if (low > view.min[axis]) {
            offset[axis] = view.min[axis] - low;
        } else if (high < view.max[axis]) {
            offset[axis] = view.max[axis] - high;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 position) {
    RectTransform* box = content();
    if (box == nullptr) {
        return;
    }
    const glm::vec2 current = box->anchoredPosition();
    // An axis that is switched off keeps its current value, whatever the caller worked out for it.
    if (!horizontal) {
        position.x = current.x;
    }
    if (!vertical) {
        position.y = current.y;
    }
    if (position != current) {
        box->SetAnchoredPosition(position);
    }
}

// Measured in the viewport's space because the viewport stays put while the content is dragged.
bool ScrollRect::LocalPointer(const PointerEventData& data, glm::vec2& local) const {
    const Canvas* own = canvas();
    const RectTransform* port = viewport();
    if (own == nullptr || port == nullptr) {
        return false;
    }
    local = own->ScreenToLocalPoint(*port, data.position);
    return true;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
    if (data.button != 0) {
        return;
    }
    // A finger on a gliding list stops it.
    speed = glm::vec2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    const RectTransform* box = content();
    // From where the finger went down: the content keeps under it, the drag
    // threshold included.
    PointerEventData fromPress = data;
    // Changed on a copy, so the event itself keeps the current pointer position.
    fromPress.position = data.pressPosition;
    if (data.button != 0 || box == nullptr || !LocalPointer(fromPress, pointerStart)) {
        return;
    }
    // Together with pointerStart this is the fixed origin of the whole drag; OnDrag measures from
    // the pair until the drag ends.
    contentStart = box->anchoredPosition();
    dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    glm::vec2 local;
    RectTransform* box = content();
    if (!dragging || data.button != 0 || box == nullptr || !LocalPointer(data, local)) {
        return;
    }
    // Worked out from the drag's start rather than added up frame by frame, so the rubber-band
    // correction doesn't build up and the content returns with the pointer.
    glm::vec2 position = contentStart + (local - pointerStart);
    // Past an end: clamped stops there, elastic follows less and less.
    const glm::vec2 offset = CalculateOffset(position - box->anchoredPosition());
    if (movementType == MovementType::Clamped) {
        position += offset;
    } else if (movementType == MovementType::Elastic) {
        Bounds view;
        Bounds ignored;
        UpdateBounds(view, ignored);
        for (int axis = 0; axis < 2; ++axis) {
            if (offset[axis] != 0.0f) {
                // First back to the end, then past it by the damped amount. In a view of 100, a
                // pull 100 units too far has offset -100 and leaves the content about 35.5 units
                // past its end.
                position[axis] += offset[axis];
                position[axis] -= RubberDelta(offset[axis], view.size()[axis]);
            }
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
    if (data.button != 0) {
        return;
    }
    // The speed is left alone: what LateUpdate gathered during the drag becomes the glide.
    dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
    RectTransform* box = content();
    if (box == nullptr) {
        return;
    }
    glm::vec2 wheel = data.scrollDelta;
    // A vertical list scrolls with the wheel; wheel up moves the content down.
    if (vertical && !horizontal && std::abs(wheel.x) > std::abs(wheel.y)) {
        // A list that scrolls one way only takes the stronger wheel axis, so a sideways wheel
        // moves a vertical list too.
        wheel.y = wheel.x;
    }
    if (horizontal && !vertical && std::abs(wheel.y) > std::abs(wheel.x)) {
        wheel.x = wheel.y;
    }
    wheel.y = -wheel.y;
    // One wheel step up at a sensitivity of 40 lowers the content by 40 units.
    glm::vec2 position = box->anchoredPosition() + wheel * scrollSensitivity;
    if (movementType == MovementType::Clamped || movementType == MovementType::Elastic) {
        // The wheel never pulls past an end.
        position += CalculateOffset(position - box->anchoredPosition());
    }
    SetContentAnchoredPosition(position);
    // The wheel ends a running glide, which would otherwise carry the content on from its new
    // place.
    speed = glm::vec2(0.0f);
}

void ScrollRect::LateUpdate() {
    RectTransform* box = content();
    if (box == nullptr) {
        return;
    }
    const World* world = World::CurrentOrNull();
    // Unscaled time keeps scrolling independent of the game's time scale. Without a world it is 0,
    // which skips both the movement and the speed measurement below.
    const float deltaTime = world != nullptr ? world->Time().unscaledDeltaTime : 0.0f;
    const glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
    // A non-zero offset is enough to get in here, so content left past its end, for instance after
    // a resize, is brought back without any speed.
    if (!dragging && deltaTime > 0.0f && (offset != glm::vec2(0.0f) || speed != glm::vec2(0.0f))) {
        glm::vec2 position = box->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            // Chosen per axis: one axis can spring back while the other still glides.
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float axisSpeed = speed[axis];
                position[axis] =
                    SmoothDamp(position[axis], position[axis] + offset[axis], axisSpeed, elasticity, deltaTime);
                // Speeds under 1 unit per second are cut to 0, so the movement comes to rest
                // instead of creeping on.
                if (std::abs(axisSpeed) < 1.0f) {
                    axisSpeed = 0.0f;
                }
                speed[axis] = axisSpeed;
            } else if (inertia) {
                // The power makes the slowdown independent of the frame rate. At a rate of 0.135,
                // a speed of 1000 is about 367 after half a second and 135 after a whole one.
                speed[axis] *= std::pow(decelerationRate, deltaTime);
                if (std::abs(speed[axis]) < 1.0f) {
                    speed[axis] = 0.0f;
                }
                position[axis] += speed[axis] * deltaTime;
            } else {
                speed[axis] = 0.0f;
            }
        }
        // Clamped content is put back at its end within the same frame, and the axis that hit the
        // end loses its speed.
        if (movementType == MovementType::Clamped) {
            const glm::vec2 back = CalculateOffset(position - box->anchoredPosition());
            position += back;
            for (int axis = 0; axis < 2; ++axis) {
                if (back[axis] != 0.0f) {
                    speed[axis] = 0.0f;
                }
            }
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging && inertia && deltaTime > 0.0f) {
        const glm::vec2 fresh = (box->anchoredPosition() - previousPosition) / deltaTime;
        // Blends towards the newest speed to smooth out jitter: a frame of 1/60 s counts for a
        // sixth, one of 0.1 s or longer replaces the old value. A finger held still lets the speed
        // die away, so releasing it then gives little or no glide.
        speed += (fresh - speed) * std::min(deltaTime * 10.0f, 1.0f);
    }
    // Recorded in frames without a drag too; otherwise the first frame of a drag would measure all
    // movement since the last one as speed.
    previousPosition = box->anchoredPosition();
    NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
    Bounds view;
    Bounds box;
    UpdateBounds(view, box);
    const glm::vec2 now = normalizedPosition();
    // The bounds are compared as well, since a resize can leave the normalized position as it was.
    if (now != lastNotified || view.min != lastView.min || view.max != lastView.max || box.min != lastContent.min ||
        box.max != lastContent.max) {
        // lastNotified starts at -1e9, so the first pass only records the state and tells nobody.
        const bool first = lastNotified.x < -1e8f;
        lastNotified = now;
        lastView = view;
        lastContent = box;
        if (!first) {
            onValueChanged.Invoke(now);
        }
    }
}

glm::vec2 ScrollRect::normalizedPosition() const {
    Bounds view;
    Bounds box;
    UpdateBounds(view, box);
    glm::vec2 result(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        // With a view of 0 to 100 and a content of -150 to 150, the room is 200 and the result
        // 0.75. A content that fits has no room, so the branch below answers 1 or 0 and avoids
        // dividing by zero.
        const float room = box.size()[axis] - view.size()[axis];
        if (room <= 0.0f) {
            result[axis] = view.min[axis] > box.min[axis] ? 1.0f : 0.0f;
            continue;
        }
        result[axis] = (view.min[axis] - box.min[axis]) / room;
    }
    return result;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 value) {
    SetHorizontalNormalizedPosition(value.x);
    SetVerticalNormalizedPosition(value.y);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) { SetAxisNormalizedPosition(1, value); }

void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetAxisNormalizedPosition(0, value); }

void ScrollRect::SetAxisNormalizedPosition(int axis, float value) {
    RectTransform* box = content();
    if (box == nullptr) {
        return;
    }
    Bounds view;
    Bounds bounds;
    UpdateBounds(view, bounds);
    const float room = bounds.size()[axis] - view.size()[axis];
    // The inverse of normalizedPosition: 0.75 with a room of 200 asks for a low end 150 below the
    // view's. The value isn't clamped, so one outside 0 to 1 places the content past an end.
    const float wantedMin = view.min[axis] - value * room;
    glm::vec2 position = box->anchoredPosition();
    position[axis] += wantedMin - bounds.min[axis];
    // The position is set on this axis even when the player may not drag along it.
    bool& allowed = axis == 0 ? horizontal : vertical;
    // SetContentAnchoredPosition would drop the move on an axis that is switched off, so the flag
    // is raised for this one call and then restored.
    const bool wasAllowed = allowed;
    allowed = true;
    SetContentAnchoredPosition(position);
    allowed = wasAllowed;
    // Stops the glide on this axis so it can't carry the content off the requested place; the
    // other axis keeps its speed.
    speed[axis] = 0.0f;
}
