#pragma once
// Registers the engine's own component types with the component registry.
void RegisterEngineComponents();
