/*
 * Builds the JSON text of a level table by hand instead of through a JSON library, which fixes the
 * order of the keys and the line breaks. Levels, towers and blocks are nested loops appending to
 * one string, with Vector formatting the positions and angles. Equal tables give equal text, which
 * the generator's check mode needs because it compares whole files.
 */
#include "LevelWriter.h"

#include <cstdio>

namespace {

// Minus zero reads as zero.
double Plain(float value) { return value == 0.0f ? 0.0 : static_cast<double>(value); }

std::string Vector(const glm::vec3& v) {
    // %g keeps six significant digits and drops trailing zeros: 1.50 becomes 1.5 and 12.34567
    // becomes 12.3457. Three such numbers fit well within the buffer.
    char text[96];
    std::snprintf(text, sizeof(text), "[%g, %g, %g]", Plain(v.x), Plain(v.y), Plain(v.z));
    return text;
}

} // namespace

std::string WriteLevelTable(const char* key, const std::vector<LevelConfig>& levels) {
    std::string text = "{\n  \"" + std::string(key) + "\": [\n";
    for (size_t l = 0; l < levels.size(); ++l) {
        const LevelConfig& level = levels[l];
        text += "    { \"LeveleID\": " + std::to_string(level.LeveleID) + ", \"SceneID\": " +
                std::to_string(level.SceneID) + ",\n      \"ItemArr\": [\n";
        // JSON allows no trailing comma, so the last record gets only a line break; an empty list
        // leaves just its brackets.
        for (size_t i = 0; i < level.ItemArr.size(); ++i) {
            const LevelItem& item = level.ItemArr[i];
            text += "        {\"ItemPos\": " + Vector(item.ItemPos) + ", \"ItemAngle\": " + Vector(item.ItemAngle) +
                    ", \"ItemPrefabName\": \"" + item.ItemPrefabName + "\", \"ItemBlood\": " +
                    std::to_string(item.ItemBlood) + ", \"ItemColor\": " + std::to_string(item.ItemColor) +
                    ", \"ItemAttack\": " + std::to_string(item.ItemAttack) + "}" +
                    (i + 1 < level.ItemArr.size() ? ",\n" : "\n");
        }
        text += "      ],\n      \"BlockArr\": [\n";
        for (size_t b = 0; b < level.BlockArr.size(); ++b) {
            const LevelBlock& block = level.BlockArr[b];
            text += "        {\"ItemPos\": " + Vector(block.ItemPos) + ", \"ItemAngle\": " + Vector(block.ItemAngle) +
                    ", \"ItemPrefabName\": \"" + block.ItemPrefabName + "\"}" +
                    (b + 1 < level.BlockArr.size() ? ",\n" : "\n");
        }
        text += std::string("      ] }") + (l + 1 < levels.size() ? ",\n" : "\n");
    }
    text += "  ]\n}\n";
    return text;
}
