#pragma once
// The colours the board draws its teams in, by colour index: 0 blue (the
// player), 1 green, 2 grey (neutral), 3 red, 4 yellow. In the colour-blind
// mode the teams take a second palette whose colours stay apart for eyes
// without red, green or blue cones (tools/palettepick chose it), and each team
// also shows a shape and a pattern that need no colour at all: its emblem on
// tower flags and roofs, on a mark over every unit and on the HUD, and its
// pattern on its roads.

#include <array>

#include <glm/vec4.hpp>

class TeamPalette {
public:
    static constexpr int TeamCount = 5;

    // The emblem of each team, in colour-index order.
    enum class Emblem { Circle, Triangle, Bar, Square, Star };
    static Emblem EmblemOf(int index);
    static const char* EmblemName(int index);

    static const std::array<glm::vec4, TeamCount>& Standard();
    static const std::array<glm::vec4, TeamCount>& ColourBlind();

    // The palette in use; white for an index outside the teams.
    static glm::vec4 Colour(int index);

    // Switches the palette, the emblems and the patterns together.
    static void SetColourBlind(bool on);
    static bool IsColourBlind();
};
