#include "ui/script/WidgetProbe.h"

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace WidgetProbe {

GameObject* ObjectOf(Object* item) {
    if (auto* object = dynamic_cast<GameObject*>(item)) {
        return object;
    }
    if (auto* component = dynamic_cast<Component*>(item)) {
        return component->gameObject();
    }
    return nullptr;
}

// TOOLKIT: filled in when the widget components land.
bool TextOf(const GameObject*, std::string&) { return false; }
bool SpriteOf(const GameObject*, std::string&) { return false; }
bool FillOf(const GameObject*, float&) { return false; }
bool IsFocused(const GameObject*) { return false; }
bool IsFadedOut(const GameObject*) { return false; }

} // namespace WidgetProbe
