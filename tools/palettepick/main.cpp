// Chooses the colour-blind team palette: every team keeps its hue family (the
// player's blue stays blue, the red opponent reddish...), and within those the
// search moves the colours until the closest pair, seen with normal vision and
// through each full colour-vision deficiency, lies as far apart as it can. The
// towers are drawn lit and in shade, so both are weighed. Prints the palette
// as the initialisers of engine/render/TeamPalette.cpp and the distances reached.
//
//     palettepick            the search, from the standard palette

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <CLI/CLI.hpp>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/render/ColourVision.h"
#include "engine/render/TeamPalette.h"

namespace {

using ColourVision::Deficiency;

struct Window {
    float hueFrom; // degrees; may start below 0 for reds
    float hueTo;
    float saturationFrom;
    float saturationTo;
};

// By colour index: blue, green, grey, red, yellow.
constexpr Window Windows[TeamPalette::TeamCount] = {
    {205.0f, 235.0f, 0.55f, 1.0f}, {95.0f, 175.0f, 0.45f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.08f},
    {-12.0f, 22.0f, 0.55f, 1.0f},  {40.0f, 58.0f, 0.55f, 1.0f},
};
// How the board's light scales a team colour on the walls the camera sees:
// towers of different kinds and levels turn different faces to it, so two teams
// are compared at every pair of these; and a sunlit roof, compared at full light.
constexpr float WallShades[] = {0.55f, 0.65f, 0.75f};
constexpr float RoofShade = 1.0f;
constexpr int ShadeCount = 4; // the walls', then the roof's

glm::vec3 FromHsv(float hue, float saturation, float value) {
    hue = std::fmod(hue + 360.0f, 360.0f) / 60.0f;
    const float c = value * saturation;
    const float x = c * (1.0f - std::abs(std::fmod(hue, 2.0f) - 1.0f));
    glm::vec3 rgb(0.0f);
    switch (static_cast<int>(hue)) {
    case 0: rgb = {c, x, 0}; break;
    case 1: rgb = {x, c, 0}; break;
    case 2: rgb = {0, c, x}; break;
    case 3: rgb = {0, x, c}; break;
    case 4: rgb = {x, 0, c}; break;
    default: rgb = {c, 0, x}; break;
    }
    return rgb + glm::vec3(value - c);
}

std::vector<glm::vec3> Candidates(const Window& window) {
    std::vector<glm::vec3> out;
    const float hueStep = window.hueTo > window.hueFrom ? 2.5f : 1.0f;
    for (float hue = window.hueFrom; hue <= window.hueTo + 1e-3f; hue += hueStep) {
        for (float s = window.saturationFrom; s <= window.saturationTo + 1e-3f; s += 0.04f) {
            for (float v = 0.40f; v <= 1.0f + 1e-3f; v += 0.025f) {
                out.push_back(FromHsv(hue, s, v));
            }
        }
    }
    return out;
}

// A colour as every eye sees it in every light, ready for comparing.
struct Seen {
    glm::vec3 colour;
    glm::vec3 lab[ColourVision::Views.size()][ShadeCount];
};

Seen Look(const glm::vec3& colour) {
    Seen seen{colour, {}};
    for (size_t v = 0; v < ColourVision::Views.size(); ++v) {
        for (int s = 0; s < ShadeCount; ++s) {
            const float shade = s < 3 ? WallShades[s] : RoofShade;
            seen.lab[v][s] = ColourVision::ToLab(ColourVision::Simulate(ColourVision::Views[v], colour * shade));
        }
    }
    return seen;
}

// How close two teams come: walls at any two shades, roofs in full light, for every eye.
float PairWorst(const Seen& a, const Seen& b) {
    float worst = 1e9f;
    for (size_t v = 0; v < ColourVision::Views.size(); ++v) {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                worst = std::min(worst, ColourVision::DeltaE2000(a.lab[v][i], b.lab[v][j]));
            }
        }
        worst = std::min(worst, ColourVision::DeltaE2000(a.lab[v][3], b.lab[v][3]));
    }
    return worst;
}

float Worst(const std::vector<Seen>& palette, size_t skip = static_cast<size_t>(-1)) {
    float worst = 1e9f;
    for (size_t i = 0; i < palette.size(); ++i) {
        for (size_t j = i + 1; j < palette.size(); ++j) {
            if (i != skip && j != skip) {
                worst = std::min(worst, PairWorst(palette[i], palette[j]));
            }
        }
    }
    return worst;
}

float Worst(const std::vector<glm::vec3>& colours) {
    std::vector<Seen> palette;
    for (const glm::vec3& c : colours) {
        palette.push_back(Look(c));
    }
    return Worst(palette);
}

// Quantised as the source writes it, so the check compares like with like.
glm::vec3 Rounded(const glm::vec3& c) { return glm::round(c * 100.0f) / 100.0f; }

std::vector<glm::vec3> Search() {
    std::vector<Seen> palette;
    std::vector<glm::vec3> standardLabs;
    for (const glm::vec4& c : TeamPalette::Standard()) {
        palette.push_back(Look(glm::vec3(c)));
        standardLabs.push_back(ColourVision::ToLab(glm::vec3(c)));
    }
    std::vector<std::vector<Seen>> candidates;
    for (const Window& window : Windows) {
        std::vector<Seen> seen;
        for (const glm::vec3& c : Candidates(window)) {
            seen.push_back(Look(Rounded(c)));
        }
        candidates.push_back(std::move(seen));
    }
    // Coordinate ascent: each team in turn takes the colour that best widens the
    // closest pair; a tie keeps the colour nearer the standard one.
    for (int round = 0; round < 12; ++round) {
        bool moved = false;
        for (size_t team = 0; team < palette.size(); ++team) {
            const float others = Worst(palette, team);
            auto score = [&](const Seen& candidate) {
                float worst = others;
                for (size_t j = 0; j < palette.size(); ++j) {
                    if (j != team) {
                        worst = std::min(worst, PairWorst(candidate, palette[j]));
                    }
                }
                return worst;
            };
            auto drift = [&](const Seen& candidate) {
                return ColourVision::DeltaE2000(ColourVision::ToLab(candidate.colour), standardLabs[team]);
            };
            float best = score(palette[team]);
            float bestDrift = drift(palette[team]);
            const Seen* chosen = nullptr;
            for (const Seen& candidate : candidates[team]) {
                const float value = score(candidate);
                if (value < best - 0.01f) {
                    continue;
                }
                const float d = drift(candidate);
                if (value > best + 0.01f || d < bestDrift - 0.01f) {
                    best = std::max(best, value);
                    bestDrift = d;
                    chosen = &candidate;
                }
            }
            if (chosen != nullptr && chosen->colour != palette[team].colour) {
                palette[team] = *chosen;
                moved = true;
            }
        }
        if (!moved) {
            break;
        }
    }
    std::vector<glm::vec3> out;
    for (const Seen& seen : palette) {
        out.push_back(seen.colour);
    }
    return out;
}

void Report(const char* title, const std::vector<glm::vec3>& palette) {
    std::printf("%s: closest pair in any light %.1f\n", title, Worst(palette));
    for (const Deficiency view : ColourVision::Views) {
        const ColourVision::Closest closest = ColourVision::ClosestPair(view, palette);
        std::printf("  %-14s flat colours closest %.1f (colours %d and %d)\n", ColourVision::Name(view), closest.distance,
                    closest.first, closest.second);
    }
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Chooses the colour-blind team palette and prints it with the distances it keeps"};
    CLI11_PARSE(app, argc, argv);

    std::vector<glm::vec3> standard;
    std::vector<glm::vec3> builtIn;
    for (int i = 0; i < TeamPalette::TeamCount; ++i) {
        standard.push_back(glm::vec3(TeamPalette::Standard()[static_cast<size_t>(i)]));
        builtIn.push_back(glm::vec3(TeamPalette::ColourBlind()[static_cast<size_t>(i)]));
    }
    const std::vector<glm::vec3> found = Search();
    Report("standard palette", standard);
    Report("built-in colour-blind palette", builtIn);
    Report("found palette", found);
    static const char* const Names[] = {"blue, the player", "green", "grey, neutral", "red", "yellow"};
    for (size_t i = 0; i < found.size(); ++i) {
        std::printf("    {%.2ff, %.2ff, %.2ff, 1.0f}, // %s\n", found[i].r, found[i].g, found[i].b, Names[i]);
    }
    return 0;
}
