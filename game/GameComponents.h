#pragma once
// Registers every component type of the game with the component registry, so
// that scene and prefab files can name them.
void RegisterGameComponents();
