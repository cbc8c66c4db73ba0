/*
 * Finds the rectangle and the canvas anew at each call, by a cast and a walk up the parents, so
 * reparenting needs no bookkeeping.
 */
#include "engine/ui/UIBehaviour.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/ui/Canvas.h"

RectTransform* UIBehaviour::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* UIBehaviour::canvas() const {
    for (const Transform* at = transform(); at != nullptr; at = at->parent()) {
        if (Canvas* found = at->gameObject()->GetComponent<Canvas>()) {
            return found;
        }
    }
    return nullptr;
}
