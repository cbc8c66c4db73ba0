#pragma once
// The developer's runs beside the game: a scene of its own (`--scene NAME`,
// for instance the debug scene) and the painting screen (`--paint`).

#include <string>

class PaintScreen;

namespace DevModes {

// The scene file of a shipped scene by its name: letters, digits, '_' and '-'
// only, found in the content's Scenes folder; "" when the name is not one.
std::string ScenePath(const std::string& name);
// Loads the named scene into the current world; false with a line on standard
// error when the name is no shipped scene or the file is damaged.
bool LoadScene(const std::string& name);

// Over the game scene (prepared here when it is not yet, tables and all): the loading screen closed, the player's level
// placed on the board as a still backdrop (the game flow's frame handler is
// taken off, so the board takes no strokes and Space only saves) and the
// painting screen opened.
bool StartPaint(PaintScreen& screen);

} // namespace DevModes
