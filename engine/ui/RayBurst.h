#pragma once
// A burst of light drawn from geometry: straight rays from the centre to the
// rim, each one triangle fading from its centre colour to its rim colour, over
// a soft glow disc at the centre. It covers only the pixels it lights (about a
// third of its box for twelve thin rays), where a picture of the same burst
// would be sampled and blended over the whole box.
//
// Prefab fields: "rays" (3..64), "spread" (each ray's angle in degrees),
// "startAngle" (degrees of the first ray's middle), "centerColor" and
// "rimColor" of the rays, "glowColor" (the disc's centre; it fades out at its
// edge), "glow" (the disc's radius as a share of the burst's), plus the
// graphic's "color", which tints everything, and "raycastTarget".

#include <glm/vec4.hpp>

#include "engine/ui/Graphic.h"

class RayBurst : public ComponentOf<RayBurst, Graphic> {
public:
    static constexpr const char* Name = "RayBurst";

    bool IsBehaviour() const override { return false; }
    void Deserialize(const nlohmann::json& data) override;
    void PopulateMesh(UiMesh& mesh) const override;

    int rays = 12;
    float spread = 12.0f;
    float startAngle = 0.0f;
    glm::vec4 centerColor{1.0f};
    glm::vec4 rimColor{1.0f, 1.0f, 1.0f, 0.0f};
    glm::vec4 glowColor{1.0f, 1.0f, 1.0f, 0.0f};
    float glow = 0.0f;
    int glowSegments = 32;
};
