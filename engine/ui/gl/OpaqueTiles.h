#pragma once
// Which 4 x 4 texel tiles of an RGBA picture are opaque throughout, found once
// when the picture is uploaded, so that the UI renderer can draw the parts of a
// batch that only sample opaque texels (the centre of a card, say) without
// blending: over such texels blending gives the very same pixels.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

class OpaqueTiles {
public:
    static constexpr int Tile = 4;

    OpaqueTiles() = default;
    // `rgba`: width x height pixels, four bytes each.
    OpaqueTiles(const std::vector<std::uint8_t>& rgba, int width, int height);

    // Whether every texel that linear sampling (clamped to the edge) can reach
    // anywhere in the texture-coordinate box from uvMin to uvMax is opaque.
    bool Covers(glm::vec2 uvMin, glm::vec2 uvMax) const;

private:
    int width = 0;
    int height = 0;
    int tilesX = 0;
    int tilesY = 0;
    std::vector<std::uint8_t> opaque; // per tile, 1 when all its texels are
};
