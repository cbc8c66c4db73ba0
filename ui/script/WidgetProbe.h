#pragma once
// What the scripted player reads off the widgets: texts, sprites, fills, focus
// and fading. Each returns false when the object has no such widget.

#include <string>

class GameObject;
class Object;

namespace WidgetProbe {

// The object an entry of a widget list stands for (a component's object).
GameObject* ObjectOf(Object* item);
bool TextOf(const GameObject* object, std::string& text);
bool SpriteOf(const GameObject* object, std::string& spriteName);
bool FillOf(const GameObject* object, float& fillAmount);
// Whether the object's input field has the keyboard.
bool IsFocused(const GameObject* object);
// Whether a canvas group above the object hides it completely.
bool IsFadedOut(const GameObject* object);

} // namespace WidgetProbe
