/*
 * Sums up a picture's alpha as one flag per tile, so that Covers can check a texture box without
 * going through its pixels. The answer errs towards false: one texel that is not fully opaque
 * rules out its whole tile.
 */
#include "engine/ui/gl/OpaqueTiles.h"

#include <algorithm>
#include <cmath>

OpaqueTiles::OpaqueTiles(const std::vector<std::uint8_t>& rgba, int w, int h) {
    // Bad sizes or too few bytes leave the table empty, and Covers then answers false.
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<std::size_t>(w) * h * 4) {
        return;
    }
    width = w;
    height = h;
    // Rounded up, so a width of 10 gets 3 tiles, the last one partly filled.
    tilesX = (w + Tile - 1) / Tile;
    tilesY = (h + Tile - 1) / Tile;
    opaque.assign(static_cast<std::size_t>(tilesX) * tilesY, 1);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] != 255) {
                opaque[static_cast<std::size_t>(y / Tile) * tilesX + x / Tile] = 0;
            }
        }
    }
}

bool OpaqueTiles::Covers(glm::vec2 uvMin, glm::vec2 uvMax) const {
    if (opaque.empty() || !std::isfinite(uvMin.x) || !std::isfinite(uvMin.y) || !std::isfinite(uvMax.x) ||
        !std::isfinite(uvMax.y)) {
        return false;
    }
    // Linear sampling at texel coordinate p reads texels floor(p - 0.5) and the one after.
    const auto texel = [](float uv, int size, int step) {
        const float at = std::clamp(std::floor(uv * static_cast<float>(size) - 0.5f) + static_cast<float>(step), 0.0f,
                                    static_cast<float>(size - 1));
        return static_cast<int>(at);
    };
    const auto first = [&](float uv, int size) { return texel(uv, size, 0); };
    const auto last = [&](float uv, int size) { return texel(uv, size, 1); };
    // Mirrored pictures have swapped coordinates, hence the min and max. At width 8, u = 0.5 reads
    // texels 3 and 4, so tiles 0 and 1 must both be opaque.
    const int x0 = first(std::min(uvMin.x, uvMax.x), width) / Tile;
    const int x1 = last(std::max(uvMin.x, uvMax.x), width) / Tile;
    const int y0 = first(std::min(uvMin.y, uvMax.y), height) / Tile;
    const int y1 = last(std::max(uvMin.y, uvMax.y), height) / Tile;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (opaque[static_cast<std::size_t>(y) * tilesX + x] == 0) {
                return false;
            }
        }
    }
    return true;
}
