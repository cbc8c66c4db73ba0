/*
 * Registers Game and MonoUpdateManager with ComponentRegistry; a further component type needs its
 * own line.
 */
#include "core/GameComponents.h"

#include "core/Game.h"
#include "core/MonoUpdateManager.h"
#include "engine/ComponentRegistry.h"

void RegisterGameComponents() {
    ComponentRegistry::Register<Game>();
    ComponentRegistry::Register<MonoUpdateManager>();
}
