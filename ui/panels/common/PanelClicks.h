#pragma once
// Small helpers every screen uses when it wires its widgets.

#include <functional>
#include <string>

#include "engine/tween/Tween.h"

class Button;
class GameObject;
class RectTransform;
class Transform;

namespace PanelClicks {

// Adds the handler to the button's clicks; nothing for a missing button (its
// lookup has logged already). The handler plays the click sound itself, where
// the screen's rules want one.
void OnClick(Button* button, std::function<void()> handler);

// The same, with "UI_Click" played before the handler at every press.
void OnClickSounded(Button* button, std::function<void()> handler);

// The endless attention pulse of a primary button: up to 1.1 times its size
// over a second and back, again and again.
TweenPtr Pulse(Transform* transform);
// The scale a pulsing button grows to.
constexpr float PulseScale = 1.1f;

// A dialog's entrance: from a little smaller to its size, with a small overshoot.
TweenPtr PopIn(Transform* transform);

// Makes a locked entry answer a press: the click, a short shake of the lock
// (back where it stands once done) and the tip line, as the network button
// shows it ("PVP opens at level 18"). The object gets a button when it has none.
void AnswerLocked(GameObject* entry, RectTransform* lock, const std::string& tip);

} // namespace PanelClicks
