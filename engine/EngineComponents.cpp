#include "engine/EngineComponents.h"

#include "engine/Camera.h"
#include "engine/ComponentRegistry.h"
#include "engine/audio/AudioSource.h"

void RegisterEngineComponents() {
    ComponentRegistry::Register<Camera>();
    ComponentRegistry::Register<AudioSource>();
}
