/*
 * Goes through a canvas' tree depth first, carrying a UiNodeState that gathers transform, alpha,
 * raycast blocking and clip on the way down. Each object first lets its own components change the
 * state, then has its graphics visited, then adds its mask for the children. The rectangle helpers
 * treat rectangles that merely touch as not meeting.
 */
#include "engine/ui/UiWalker.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Selectable.h"

namespace {

// Read from the right: scale first, then rotate, then move.
glm::mat4 LocalMatrix(const Transform& node) {
    return glm::translate(glm::mat4(1.0f), node.localPosition()) * glm::mat4_cast(node.localRotation()) *
           glm::scale(glm::mat4(1.0f), node.localScale());
}

} // namespace

// With no points, points[0] must not be read, so the result is a default Rect.
Rect BoundsOf(const glm::vec2* points, int count) {
    if (count <= 0) {
        return Rect{};
    }
    glm::vec2 low = points[0];
    glm::vec2 high = points[0];
    for (int i = 1; i < count; ++i) {
        low = glm::min(low, points[i]);
        high = glm::max(high, points[i]);
    }
    return Rect{low.x, low.y, high.x - low.x, high.y - low.y};
}

// Without a shared area the size is set to zero rather than going negative: x ranges 0 to 10 and
// 20 to 30 give low 20 and high 10.
Rect Intersect(const Rect& a, const Rect& b) {
    const glm::vec2 low = glm::max(a.min(), b.min());
    const glm::vec2 high = glm::min(a.max(), b.max());
    if (high.x <= low.x || high.y <= low.y) {
        return Rect{low.x, low.y, 0.0f, 0.0f};
    }
    return Rect{low.x, low.y, high.x - low.x, high.y - low.y};
}

bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The canvas' own local matrix is left out, which makes its local space the canvas space.
void UiWalker::Walk(Canvas& canvas) { Node(*canvas.transform(), UiNodeState{}, true); }

// The state is passed by value, so what one child changes never reaches its siblings.
void UiWalker::Node(Transform& node, UiNodeState state, bool isRoot) {
    GameObject* object = node.gameObject();
    if (object == nullptr || !object->activeSelf() || object->IsDestroyed()) {
        return;
    }
    if (!isRoot) {
        // A canvas inside a canvas draws and takes the pointer on its own.
        if (const Canvas* inner = object->GetComponent<Canvas>(); inner != nullptr && inner->enabled()) {
            return;
        }
        state.canvasFromLocal = state.canvasFromLocal * LocalMatrix(node);
    }
    // Gathering runs in a loop of its own before any Visit, so a CanvasGroup or Selectable also
    // affects a graphic that stands before it in the component list.
    bool masks = false;
    for (const auto& component : object->Components()) {
        if (component->destroyed || !component->enabled()) {
            continue;
        }
        if (const auto* group = dynamic_cast<const CanvasGroup*>(component.get())) {
            // A group of alpha 0.5 below another of 0.5 gives 0.25, or 0.5 when it ignores its
            // parents. Ignoring also drops any Selectable alpha gathered so far.
            state.alpha = group->ignoreParentGroups ? group->alpha : state.alpha * group->alpha;
            state.blocksRaycasts = group->ignoreParentGroups ? group->blocksRaycasts
                                                             : state.blocksRaycasts && group->blocksRaycasts;
        } else if (const auto* selectable = dynamic_cast<const Selectable*>(component.get())) {
            state.alpha *= selectable->VisualAlpha();
            if (selectable->VisualScale() != 1.0f) {
                // Local space has its origin at the pivot: the shrink is around it.
                state.canvasFromLocal = glm::scale(state.canvasFromLocal, glm::vec3(selectable->VisualScale()));
            }
        } else if (dynamic_cast<const RectMask*>(component.get()) != nullptr) {
            masks = true;
        }
    }
    for (const auto& component : object->Components()) {
        if (component->destroyed || !component->enabled()) {
            continue;
        }
        if (auto* graphic = dynamic_cast<Graphic*>(component.get())) {
            Visit(*graphic, state);
        }
    }
    // Set only after the object's own graphics were visited, so a mask clips its children and not
    // itself. A rotated mask clips to the upright box around its four corners.
    if (masks) {
        if (const auto* rect = dynamic_cast<const RectTransform*>(&node)) {
            const Rect own = rect->rect();
            glm::vec2 corners[4];
            const glm::vec2 local[4] = {own.min(), {own.x, own.y + own.height}, own.max(), {own.x + own.width, own.y}};
            for (int i = 0; i < 4; ++i) {
                corners[i] = glm::vec2(state.canvasFromLocal * glm::vec4(local[i], 0.0f, 1.0f));
            }
            const Rect bounds = BoundsOf(corners, 4);
            // Nested masks can only shrink the clip. It may become empty, and clipped still stays
            // true so that nothing below shows.
            state.clip = state.clipped ? Intersect(state.clip, bounds) : bounds;
            state.clipped = true;
        }
    }
    for (Transform* child : node.children()) {
        Node(*child, state, false);
    }
}
