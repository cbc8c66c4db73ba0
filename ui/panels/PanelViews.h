#pragma once
// Registers the views of the game's screens under their panel types' names.
void RegisterPanelViews();
