/*
 * Forwards every clock read and the scale setter to whichever world is current at the call, so
 * nothing is kept here between calls.
 */
#pragma once
// The current world's clocks, read the way game code expects them.

#include "engine/World.h"

namespace Time {
inline double time() { return World::Current().Time().time; }
inline float deltaTime() { return World::Current().Time().deltaTime; }
inline double unscaledTime() { return World::Current().Time().unscaledTime; }
inline float unscaledDeltaTime() { return World::Current().Time().unscaledDeltaTime; }
inline double fixedTime() { return World::Current().Time().fixedTime; }
inline float fixedDeltaTime() { return World::Current().Time().fixedDeltaTime; }
// The same field as unscaledTime, not a separate reading of the system clock.
inline double realtimeSinceStartup() { return World::Current().Time().unscaledTime; }
inline float timeScale() { return World::Current().Time().timeScale; }
// Negative scales are stored as 0; there is no upper limit.
inline void SetTimeScale(float scale) { World::Current().Time().timeScale = scale < 0.0f ? 0.0f : scale; }
inline int frameCount() { return World::Current().Time().frameCount; }
} // namespace Time
