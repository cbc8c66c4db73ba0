// The UI renderer draws what samples only opaque texels without blending; the
// tile map must never call a box opaque that linear sampling could take a
// translucent texel into.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/ui/gl/OpaqueTiles.h"

namespace {

// 16 x 8 texels, opaque but for one translucent texel at (13, 2).
std::vector<std::uint8_t> Picture() {
    std::vector<std::uint8_t> rgba(16 * 8 * 4, 255);
    rgba[(2 * 16 + 13) * 4 + 3] = 128;
    return rgba;
}

} // namespace

TEST(OpaqueTiles, ABoxIsOpaqueOnlyWhenNothingSampledInItIsTranslucent) {
    const OpaqueTiles tiles(Picture(), 16, 8);
    struct Case {
        const char* name;
        glm::vec2 min;
        glm::vec2 max;
        bool opaque;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"left half", {0.0f, 0.0f}, {0.45f, 1.0f}, true},
        {"left half, corners given the other way round", {0.45f, 1.0f}, {0.0f, 0.0f}, true},
        {"up to the tile of the translucent texel", {0.0f, 0.0f}, {0.5f, 1.0f}, true},
        // Sampling at u = 0.76 reaches texel 12, in the translucent texel's tile.
        {"into the translucent tile", {0.0f, 0.0f}, {0.76f, 0.2f}, false},
        // At v = 0.5 it still reaches row 3, in the tile of row 2; from v = 0.6, row 4 on.
        {"beside it, a row too close", {0.8f, 0.5f}, {1.0f, 1.0f}, false},
        {"beside it, the tiles above", {0.8f, 0.6f}, {1.0f, 1.0f}, true},
        {"the whole picture", {0.0f, 0.0f}, {1.0f, 1.0f}, false},
        {"a point on the translucent texel", {13.5f / 16, 2.5f / 8}, {13.5f / 16, 2.5f / 8}, false},
        {"beyond the edges, clamped", {-3.0f, -3.0f}, {0.2f, 0.2f}, true},
        {"huge coordinates, clamped", {1e20f, 1e20f}, {1e30f, 1e30f}, true},
        {"not a number", {inf, 0.0f}, {1.0f, 1.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tiles.Covers(c.min, c.max), c.opaque);
    }
}

TEST(OpaqueTiles, ATileHalfOutsideThePictureCountsOnlyItsTexels) {
    // 6 x 6: the second tile column holds texels 4 and 5 only.
    std::vector<std::uint8_t> rgba(6 * 6 * 4, 255);
    EXPECT_TRUE(OpaqueTiles(rgba, 6, 6).Covers({0.0f, 0.0f}, {1.0f, 1.0f}));
    rgba[(5 * 6 + 5) * 4 + 3] = 0;
    EXPECT_FALSE(OpaqueTiles(rgba, 6, 6).Covers({0.0f, 0.0f}, {1.0f, 1.0f}));
    EXPECT_TRUE(OpaqueTiles(rgba, 6, 6).Covers({0.0f, 0.0f}, {0.4f, 0.4f}));
}

TEST(OpaqueTiles, AnEmptyOrShortPictureIsNeverOpaque) {
    EXPECT_FALSE(OpaqueTiles().Covers({0.0f, 0.0f}, {0.1f, 0.1f}));
    EXPECT_FALSE(OpaqueTiles(std::vector<std::uint8_t>(10, 255), 4, 4).Covers({0.0f, 0.0f}, {0.1f, 0.1f}));
}
