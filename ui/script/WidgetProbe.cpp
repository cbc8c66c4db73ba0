/*
 * Stateless lookups that turn a widget list entry into its object and read one property from that
 * object's components, answering a null object with false and leaving the output argument
 * untouched.
 */
#include "ui/script/WidgetProbe.h"

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace WidgetProbe {

GameObject* ObjectOf(Object* item) {
    // A dynamic_cast of null yields null, so a null item falls through both casts and returns
    // null, as does an object of any other type.
    if (auto* object = dynamic_cast<GameObject*>(item)) {
        return object;
    }
    if (auto* component = dynamic_cast<Component*>(item)) {
        return component->gameObject();
    }
    return nullptr;
}

bool TextOf(const GameObject* object, std::string& text) {
    // The input field is tried before Text, so an object carrying both reports the field's text.
    if (const InputField* field = object != nullptr ? object->GetComponent<InputField>() : nullptr) {
        text = field->text();
        return true;
    }
    const Text* widget = object != nullptr ? object->GetComponent<Text>() : nullptr;
    if (widget == nullptr) {
        return false;
    }
    text = widget->text();
    return true;
}

bool SpriteOf(const GameObject* object, std::string& spriteName) {
    const Image* image = object != nullptr ? object->GetComponent<Image>() : nullptr;
    if (image == nullptr) {
        return false;
    }
    spriteName = image->spriteName();
    return true;
}

bool FillOf(const GameObject* object, float& fillAmount) {
    const Image* image = object != nullptr ? object->GetComponent<Image>() : nullptr;
    if (image == nullptr) {
        return false;
    }
    fillAmount = image->fillAmount();
    return true;
}

bool IsFocused(const GameObject* object) {
    const EventSystem* events = EventSystem::Find();
    // Compares pointers, so a selected child or parent does not count as focus.
    return object != nullptr && events != nullptr && events->currentSelectedGameObject() == object;
}

// An alpha of 0.01 still counts as visible; false can also mean a null object.
bool IsFadedOut(const GameObject* object) { return object != nullptr && CanvasGroup::StateAt(object).alpha <= 0.0f; }

} // namespace WidgetProbe
