#include "engine/render/TeamPalette.h"

#include "engine/StaticReset.h"

namespace {

constexpr std::array<glm::vec4, TeamPalette::TeamCount> StandardTeams{{
    {0.20f, 0.45f, 1.00f, 1.0f}, // blue, the player
    {0.30f, 0.78f, 0.30f, 1.0f}, // green
    {0.62f, 0.63f, 0.67f, 1.0f}, // grey, neutral
    {0.92f, 0.24f, 0.22f, 1.0f}, // red
    {1.00f, 0.80f, 0.16f, 1.0f}, // yellow
}};

// Chosen by tools/palettepick: each team keeps its hue family, and the closest
// pair stays 14.7 CIEDE2000 units apart for normal vision and every full
// colour-vision deficiency, walls compared at any two of the shades the board's
// light gives them (the standard palette falls to 2.9, green against yellow
// under protanopia).
constexpr std::array<glm::vec4, TeamPalette::TeamCount> ColourBlindTeams{{
    {0.17f, 0.45f, 1.00f, 1.0f}, // blue, the player
    {0.55f, 1.00f, 0.72f, 1.0f}, // green, drawn towards mint
    {0.62f, 0.63f, 0.67f, 1.0f}, // grey, neutral
    {0.87f, 0.22f, 0.22f, 1.0f}, // red
    {1.00f, 0.97f, 0.17f, 1.0f}, // yellow, drawn towards lemon
}};

bool& ColourBlindOn() {
    static ResettableValue<bool> on;
    return on.value;
}

} // namespace

TeamPalette::Emblem TeamPalette::EmblemOf(int index) {
    switch (index) {
    case 1: return Emblem::Triangle;
    case 2: return Emblem::Bar;
    case 3: return Emblem::Square;
    case 4: return Emblem::Star;
    default: return Emblem::Circle;
    }
}

const char* TeamPalette::EmblemName(int index) {
    switch (EmblemOf(index)) {
    case Emblem::Triangle: return "Triangle";
    case Emblem::Bar: return "Bar";
    case Emblem::Square: return "Square";
    case Emblem::Star: return "Star";
    case Emblem::Circle: break;
    }
    return "Circle";
}

const std::array<glm::vec4, TeamPalette::TeamCount>& TeamPalette::Standard() { return StandardTeams; }
const std::array<glm::vec4, TeamPalette::TeamCount>& TeamPalette::ColourBlind() { return ColourBlindTeams; }

glm::vec4 TeamPalette::Colour(int index) {
    if (index < 0 || index >= TeamCount) {
        return glm::vec4(1.0f);
    }
    return (ColourBlindOn() ? ColourBlindTeams : StandardTeams)[static_cast<size_t>(index)];
}

void TeamPalette::SetColourBlind(bool on) { ColourBlindOn() = on; }
bool TeamPalette::IsColourBlind() { return ColourBlindOn(); }
