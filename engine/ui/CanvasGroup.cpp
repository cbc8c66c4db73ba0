#include "engine/ui/CanvasGroup.h"

#include "engine/GameObject.h"
#include "engine/ui/UiJson.h"

void CanvasGroup::Deserialize(const nlohmann::json& data) {
    Component::Deserialize(data);
    alpha = UiJson::Float(data, "alpha", alpha);
    interactable = UiJson::Bool(data, "interactable", interactable);
    blocksRaycasts = UiJson::Bool(data, "blocksRaycasts", blocksRaycasts);
    ignoreParentGroups = UiJson::Bool(data, "ignoreParentGroups", ignoreParentGroups);
}

CanvasGroup::State CanvasGroup::StateAt(const GameObject* object) {
    State state;
    for (const Transform* at = object != nullptr ? object->transform() : nullptr; at != nullptr; at = at->parent()) {
        for (CanvasGroup* group : at->gameObject()->GetComponents<CanvasGroup>()) {
            if (!group->enabled()) {
                continue;
            }
            state.alpha *= group->alpha;
            state.interactable = state.interactable && group->interactable;
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
            if (group->ignoreParentGroups) {
                return state;
            }
        }
    }
    return state;
}
