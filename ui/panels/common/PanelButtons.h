#pragma once
// Wiring the buttons of a screen: every press clicks first, and primary buttons
// swell and shrink for as long as they exist.

#include <functional>

#include "engine/tween/Tween.h"

class Button;
class Transform;

namespace PanelButtons {

// Plays "UI_Click", then runs the handler, at every press. Nothing for a
// missing button (its lookup has logged already).
void OnClick(Button* button, std::function<void()> handler);

// The endless attention pulse: up to 1.1 times the size over a second, then
// back, again and again. Nothing for a missing transform.
TweenPtr Pulse(Transform* transform);

} // namespace PanelButtons
