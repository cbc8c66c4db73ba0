#pragma once
// Settings for a whole subtree: its alpha (multiplied into every graphic
// below), whether its selectables answer (interactable) and whether it can be
// hit at all (blocksRaycasts). Groups nest: alphas multiply and a false of any
// enclosing group wins, unless a group ignores the groups above it.
//
// Prefab fields: "alpha", "interactable", "blocksRaycasts", "ignoreParentGroups".

#include "engine/ui/UIBehaviour.h"

class CanvasGroup : public ComponentOf<CanvasGroup, UIBehaviour> {
public:
    static constexpr const char* Name = "CanvasGroup";

    bool IsBehaviour() const override { return false; }
    void Deserialize(const nlohmann::json& data) override;

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // The combined settings of every active group at or above the object.
    struct State {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State StateAt(const GameObject* object);
};
