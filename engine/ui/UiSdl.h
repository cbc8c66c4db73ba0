#pragma once
// The window's side of the UI: SDL's keyboard, text input and IME events to
// the event system, and SDL's text input and clipboard as the UI platform.

#include <SDL.h>

#include "engine/platform/WindowInput.h"

class EventSystem;

namespace UiSdl {

// Installs the SDL text input and clipboard as the UI platform.
void InstallPlatform(SDL_Window* window);
// Sends a mouse wheel turn over the UI to its scroll areas. True when the UI
// took it. (Presses, moves and releases reach the UI through the input's
// pointer path.)
bool HandleWheel(EventSystem& events, const SDL_Event& event, const WindowInput& translator);
// Sends a keyboard or text event to the focused widget. True when the UI used
// it, so the game should not see it (typing a name never moves the board).
bool HandleKeyboard(EventSystem& events, const SDL_Event& event);
// The game's window metrics, for placing the IME's window near the field.
void SetMetrics(const WindowMetrics& metrics);

} // namespace UiSdl
