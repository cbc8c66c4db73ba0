#pragma once
// Writes level tables as the game reads them, one tower or obstacle a line, so
// a change to one board shows as a change of a few lines.

#include <string>
#include <vector>

#include "battle/LevelConfig.h"

// The whole table text: { "<key>": [ level, ... ] } with a final line break.
std::string WriteLevelTable(const char* key, const std::vector<LevelConfig>& levels);
