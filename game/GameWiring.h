#pragma once
// Connects the game's parts where a lower layer leaves a seam for a higher one.
// The game, every test world and the benchmarks install the same wiring.

// Registers the game's component types and connects the seams: the player
// record's gold cue plays the coin sound, and the panel manager opens the
// screens the battle asks for. Safe to call again after a reset.
void InstallGameWiring();
