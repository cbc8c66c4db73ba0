// The colour arithmetic behind the colour-blind palette: CIEDE2000 against
// published pairs, the deficiency simulation, and the two palettes measured.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/render/ColourVision.h"
#include "engine/render/TeamPalette.h"

namespace {

using ColourVision::Deficiency;

// Drops the fourth component, because the ColourVision functions take vec3 colours. The order is
// kept, so an index reported by ClosestPair is also the team's index in the palette.
std::vector<glm::vec3> Flat(const std::array<glm::vec4, TeamPalette::TeamCount>& palette) {
    std::vector<glm::vec3> out;
    for (const glm::vec4& c : palette) {
        out.push_back(glm::vec3(c));
    }
    return out;
}

} // namespace

// Pairs from Sharma, Wu and Dalal's test data for the formula, with their differences.
TEST(ColourVision, DeltaE2000MatchesThePublishedPairs) {
    // Both colours are Lab coordinates, with lightness in x and the two colour axes in y and z, so
    // they go straight to DeltaE2000 without passing through ToLab.
    struct Pair {
        glm::vec3 first;
        glm::vec3 second;
        float expected;
    };
    // The third and fourth rows differ only in the last coordinate, 0.0009 against 0.0011, yet the
    // result jumps from 7.1792 to 7.2195. The two hues lie almost opposite each other, and that
    // small change carries their difference across 180 degrees, where the formula takes another
    // branch for the mean hue.
    const Pair pairs[] = {
        {{50.0f, 2.6772f, -79.7751f}, {50.0f, 0.0f, -82.7485f}, 2.0425f},
        {{50.0f, 0.0f, 0.0f}, {50.0f, -1.0f, 2.0f}, 2.3669f},
        {{50.0f, 2.49f, -0.001f}, {50.0f, -2.49f, 0.0009f}, 7.1792f},
        {{50.0f, 2.49f, -0.001f}, {50.0f, -2.49f, 0.0011f}, 7.2195f},
        {{50.0f, 2.5f, 0.0f}, {73.0f, 25.0f, -18.0f}, 27.1492f},
        {{60.2574f, -34.0099f, 36.2677f}, {60.4626f, -34.1751f, 39.4387f}, 1.2644f},
        {{2.0776f, 0.0795f, -1.135f}, {0.9033f, -0.0636f, -0.5514f}, 0.9082f},
    };
    for (const Pair& pair : pairs) {
        EXPECT_NEAR(ColourVision::DeltaE2000(pair.first, pair.second), pair.expected, 2e-3f)
            << pair.first.x << " " << pair.first.y << " " << pair.first.z;
        // The difference must not depend on which colour comes first, so each pair is also
        // measured the other way round.
        EXPECT_NEAR(ColourVision::DeltaE2000(pair.second, pair.first), pair.expected, 2e-3f);
    }
}

TEST(ColourVision, LabOfWhiteBlackAndPrimaries) {
    // White has to land on the neutral axis at full lightness. A wrong reference white would show
    // as a tint in y or z.
    const glm::vec3 white = ColourVision::ToLab({1, 1, 1});
    EXPECT_NEAR(white.x, 100.0f, 0.05f);
    EXPECT_NEAR(white.y, 0.0f, 0.05f);
    EXPECT_NEAR(white.z, 0.0f, 0.05f);
    EXPECT_NEAR(ColourVision::ToLab({0, 0, 0}).x, 0.0f, 0.01f);
    // Channels of 0 and 1 are unchanged by the sRGB transfer curve, so red checks the conversion
    // matrix and the reference white rather than the curve.
    const glm::vec3 red = ColourVision::ToLab({1, 0, 0});
    EXPECT_NEAR(red.x, 53.24f, 0.1f);
    EXPECT_NEAR(red.y, 80.09f, 0.2f);
    EXPECT_NEAR(red.z, 67.20f, 0.2f);
}

// Greys stay grey to every eye; red and green run together without red or green
// cones and stay apart without blue ones; blue and green run closer without blue cones.
TEST(ColourVision, TheSimulationKeepsGreysAndMergesTheConfusedPairs) {
    for (const Deficiency view : ColourVision::Views) {
        for (const float grey : {0.0f, 0.3f, 0.7f, 1.0f}) {
            const glm::vec3 seen = ColourVision::Simulate(view, glm::vec3(grey));
            EXPECT_NEAR(seen.r, grey, 2e-3f) << ColourVision::Name(view);
            EXPECT_NEAR(seen.g, grey, 2e-3f) << ColourVision::Name(view);
            EXPECT_NEAR(seen.b, grey, 2e-3f) << ColourVision::Name(view);
        }
    }
    const glm::vec3 red(0.8f, 0.3f, 0.2f);
    const glm::vec3 green(0.45f, 0.55f, 0.2f);
    // The unsimulated distance is the yardstick: the limits below are fractions of it, so they
    // state how much of the contrast survives and not an absolute figure.
    const float normal = ColourVision::Distance(Deficiency::None, red, green);
    EXPECT_LT(ColourVision::Distance(Deficiency::Protanopia, red, green), normal * 0.5f);
    EXPECT_LT(ColourVision::Distance(Deficiency::Deuteranopia, red, green), normal * 0.5f);
    EXPECT_GT(ColourVision::Distance(Deficiency::Tritanopia, red, green), normal * 0.5f);
    // For this pair the distance merely has to shrink; no factor is demanded, unlike the halving
    // asked of red and green above.
    const glm::vec3 blue(0.2f, 0.45f, 1.0f);
    const glm::vec3 teal(0.2f, 0.7f, 0.7f);
    EXPECT_LT(ColourVision::Distance(Deficiency::Tritanopia, blue, teal),
              ColourVision::Distance(Deficiency::None, blue, teal));
}

TEST(ColourVision, TheClosestPairIsFound) {
    // Entry 2 is nearly the red of entry 0 while the others are far away, so the expected answer
    // is the pair 0 and 2, smaller index first.
    const std::vector<glm::vec3> colours{{1, 0, 0}, {0, 0, 1}, {0.98f, 0.02f, 0.0f}, {0, 1, 0}};
    const ColourVision::Closest closest = ColourVision::ClosestPair(Deficiency::None, colours);
    EXPECT_EQ(closest.first, 0);
    EXPECT_EQ(closest.second, 2);
    EXPECT_LT(closest.distance, 3.0f);
    // One colour makes no pair, and the result says so with an index of -1. Check for that before
    // using the indices to look up a colour.
    EXPECT_EQ(ColourVision::ClosestPair(Deficiency::None, {{1, 0, 0}}).first, -1);
}

// The palettes as flat colours, every team and every eye: the colour-blind one
// keeps each pair further apart than the standard one manages under red-green blindness.
TEST(TeamPaletteTest, TheColourBlindPaletteKeepsEveryPairApartForEveryEye) {
    const std::vector<glm::vec3> standard = Flat(TeamPalette::Standard());
    const std::vector<glm::vec3> colourBlind = Flat(TeamPalette::ColourBlind());
    for (const Deficiency view : ColourVision::Views) {
        const ColourVision::Closest closest = ColourVision::ClosestPair(view, colourBlind);
        EXPECT_GE(closest.distance, 16.0f) << ColourVision::Name(view) << ": colours " << closest.first << " and "
                                           << closest.second;
        // Scaling every channel by 0.62 stands for the same colours in shade. Darker colours lie
        // closer together, hence the lower floor of 14 instead of 16. The five entries are written
        // out by hand, so a change in TeamCount has to be carried over here.
        EXPECT_GE(ColourVision::ClosestPair(view, {colourBlind[0] * 0.62f, colourBlind[1] * 0.62f,
                                                   colourBlind[2] * 0.62f, colourBlind[3] * 0.62f,
                                                   colourBlind[4] * 0.62f})
                      .distance,
                  14.0f)
            << ColourVision::Name(view) << " in shade";
    }
    // These are upper limits: the standard palette is expected to have a pair closer than 10 for
    // both eyes, well under the 16 required above. Improving that palette would make these lines
    // fail.
    EXPECT_LT(ColourVision::ClosestPair(Deficiency::Protanopia, standard).distance, 10.0f);
    EXPECT_LT(ColourVision::ClosestPair(Deficiency::Deuteranopia, standard).distance, 10.0f);
}

TEST(TeamPaletteTest, TheSwitchChangesThePaletteAndEveryTeamKeepsItsOwnEmblem) {
    // The switch is state shared by the whole program, so the test sets it before the first look
    // and puts it back to false once the colours are checked.
    TeamPalette::SetColourBlind(false);
    EXPECT_EQ(TeamPalette::Colour(1), TeamPalette::Standard()[1]);
    TeamPalette::SetColourBlind(true);
    EXPECT_EQ(TeamPalette::Colour(1), TeamPalette::ColourBlind()[1]);
    // Without this line the two checks above could pass with a switch that does nothing, if team 1
    // had the same colour in both palettes.
    EXPECT_NE(TeamPalette::Colour(1), TeamPalette::Standard()[1]);
    // A team number outside the palette, too high or negative, gives opaque white instead of
    // reading past the array.
    EXPECT_EQ(TeamPalette::Colour(7), glm::vec4(1.0f));
    EXPECT_EQ(TeamPalette::Colour(-1), glm::vec4(1.0f));
    TeamPalette::SetColourBlind(false);
    // A set drops duplicates, so its size reaches TeamCount only when no two teams share an emblem
    // name.
    std::set<std::string> names;
    for (int team = 0; team < TeamPalette::TeamCount; ++team) {
        names.insert(TeamPalette::EmblemName(team));
    }
    EXPECT_EQ(names.size(), static_cast<size_t>(TeamPalette::TeamCount));
}
