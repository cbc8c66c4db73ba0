/*
 * Lays out a UI tree in two passes over its active objects. CalculateWishes goes from the leaves
 * up, so a group below has worked out its wish before the group above it does. Place then goes
 * from the root down, so each child starts from a parent that is already settled. PreferredSize
 * and IgnoresLayout answer questions about one child and change nothing.
 */
#include "engine/ui/UiLayout.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/LayoutGroup.h"

namespace UiLayout {

namespace {

// An inactive child is skipped with its whole subtree, so whatever wishes were calculated there
// before stay as they were.
void CalculateWishes(const Transform& node) {
    for (const Transform* child : node.children()) {
        if (child->gameObject()->activeSelf()) {
            CalculateWishes(*child);
        }
    }
    for (LayoutGroup* group : node.gameObject()->GetComponents<LayoutGroup>()) {
        if (group->enabled()) {
            group->CalculatePreferred();
        }
    }
}

// The order matters: the rectangle follows its parent, then fitters may resize it, then groups lay
// out with that size, and only then do the children re-anchor to the result.
void Place(Transform& node) {
    if (auto* rect = dynamic_cast<RectTransform*>(&node)) {
        rect->Reanchor();
    }
    GameObject* object = node.gameObject();
    for (ContentSizeFitter* fitter : object->GetComponents<ContentSizeFitter>()) {
        if (fitter->enabled()) {
            fitter->Fit();
        }
    }
    for (LayoutGroup* group : object->GetComponents<LayoutGroup>()) {
        if (group->enabled()) {
            group->SetLayout();
        }
    }
    for (Transform* child : node.children()) {
        if (child->gameObject()->activeSelf()) {
            Place(*child);
        }
    }
}

} // namespace

void Rebuild(RectTransform& root) {
    if (!root.gameObject()->activeInHierarchy()) {
        return;
    }
    CalculateWishes(root);
    Place(root);
}

// A disabled LayoutElement counts as none, whatever its ignoreLayout says.
bool IgnoresLayout(const RectTransform& rect) {
    const LayoutElement* element = rect.gameObject()->GetComponent<LayoutElement>();
    return element != nullptr && element->enabled() && element->ignoreLayout;
}

// Three sources, weakest first: the current size, a component's wish, the LayoutElement. With a
// text wishing 80 x 20 and an element of preferredWidth 120 and preferredHeight -1, the result is
// 120 x 20.
glm::vec2 PreferredSize(const RectTransform& rect) {
    glm::vec2 size = rect.rect().size();
    bool wished = false;
    for (const auto& component : rect.gameObject()->Components()) {
        const auto* behaviour = dynamic_cast<const UIBehaviour*>(component.get());
        glm::vec2 wish;
        if (behaviour != nullptr && !behaviour->destroyed && behaviour->enabled() && behaviour->PreferredSize(wish)) {
            // A group's wish outranks a text's on the same object.
            if (!wished || dynamic_cast<const LayoutGroup*>(behaviour) != nullptr) {
                size = wish;
                wished = true;
            }
        }
    }
    if (const LayoutElement* element = rect.gameObject()->GetComponent<LayoutElement>();
        element != nullptr && element->enabled()) {
        // A negative value means the element has no say on that axis; zero is a real wish.
        if (element->preferredWidth >= 0.0f) {
            size.x = element->preferredWidth;
        }
        if (element->preferredHeight >= 0.0f) {
            size.y = element->preferredHeight;
        }
    }
    return size;
}

} // namespace UiLayout
