#pragma once
// The unit, road and arrow pools. The battle maps the player's selected skins
// onto the soldier and tank values.

#include <string>

enum class PoolType : int {
    None = 0,
    Solider = 1,
    Tank = 2,
    Road = 3,
    Arrow = 4,
    Solider2 = 5,
    Solider3 = 6,
    Solider4 = 7,
    Solider5 = 8,
    Solider6 = 9,
    Tank2 = 10,
    Tank3 = 11,
    Tank4 = 12,
    Tank5 = 13,
    Tank6 = 14,
};

const char* PoolTypeName(PoolType type);
// The value named by text (a name above or its number); false when none is.
bool ParsePoolType(const std::string& text, PoolType& out);
