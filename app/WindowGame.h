#pragma once
// The game in its window: opens the window and the renderer, prepares the
// scene and a battle, and runs the frame loop until the window closes (or the
// requested frames or seconds have passed, when a screenshot may be written).

#include "app/Options.h"

class World;

// Returns the process exit code: 0 after a clean close, 1 when the game cannot
// start, 2 when there is no display or no OpenGL 3.3.
int RunWindow(World& world, const Options& options);
