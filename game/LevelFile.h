#pragma once
// A level record in a file of its own, for level authors (`game --level-file`):
// the format of one entry of the campaign table LevelConfig.json. The file is
// read strictly: every field a board needs must be there with the right type
// and a sound value, and its prefabs and scenery must exist. Each problem is
// one line naming the file and the field.

#include <cstddef>
#include <string>

#include "battle/LevelConfig.h"

// The largest level file read; a larger one is refused before it is parsed.
constexpr std::size_t MaxLevelFileBytes = 4 << 20;

// Reads and checks the record. On a fault, error is "FILE: FIELD ..." and the
// result is false. The prefab and scenery checks need the game's content and
// tables (BattleRunner::PrepareGame).
bool ReadLevelFile(const std::string& path, LevelConfig& level, std::string& error);

// Puts the record into the campaign table in place of the level with its id.
void InstallLevel(const LevelConfig& level);

// For the command line: reads the file and installs its level, whose number
// goes to level. On a fault, writes the one error line to standard error.
bool InstallLevelFile(const std::string& path, int& level);
