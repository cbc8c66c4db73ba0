#pragma once
// Hand fixes on top of the generated boards, kept in a JSON file beside the
// level sources:
//   { "levels": [ a whole level record, which replaces the generated one ],
//     "towers": [ { "level": 12, "tower": 3, "set": { "ItemBlood": 10 } } ],
//     "blocks": [ { "level": 12, "block": 0, "set": { "ItemPos": [1, 0, 2] } },
//                 { "level": 14, "block": 2, "remove": true } ] }
// Level ids of 1000 and above name PVP boards.

#include <string>
#include <vector>

#include "battle/LevelConfig.h"

// False with the faulty entry named in fault; the tables are then unchanged
// only up to the entry that failed.
bool ApplyHandFixes(const std::string& text, std::vector<LevelConfig>& campaign, std::vector<LevelConfig>& pvp,
                    std::string& fault);
