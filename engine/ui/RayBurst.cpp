/*
 * Builds a burst of evenly spaced triangular rays and, after them in the same mesh, an optional
 * glow disc. Reading the settings limits the ray count and width so that neighbouring rays can
 * touch but not overlap. Every colour is multiplied by the graphic's own colour when the mesh is
 * built, so tinting or fading that colour affects rays and glow together.
 */
#include "engine/ui/RayBurst.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/ui/UiJson.h"

void RayBurst::Deserialize(const nlohmann::json& data) {
    Graphic::Deserialize(data);
    rays = std::clamp(UiJson::Int(data, "rays", rays), 3, 64);
    // The limit depends on the ray count, so that has to be read first: 12 rays allow at most 30
    // degrees each.
    spread = std::clamp(UiJson::Float(data, "spread", spread), 0.0f, 360.0f / static_cast<float>(rays));
    startAngle = UiJson::Float(data, "startAngle", startAngle);
    centerColor = UiJson::Color(data, "centerColor", centerColor);
    rimColor = UiJson::Color(data, "rimColor", rimColor);
    glowColor = UiJson::Color(data, "glowColor", glowColor);
    glow = std::clamp(UiJson::Float(data, "glow", glow), 0.0f, 1.0f);
}

void RayBurst::PopulateMesh(UiMesh& mesh) const {
    const RectTransform* rect = rectTransform();
    if (rect == nullptr) {
        return;
    }
    const Rect area = rect->rect();
    // The shorter side decides, so the burst stays a circle inside a rectangle that isn't square.
    const float radius = std::min(area.width, area.height) * 0.5f;
    if (radius <= 0.0f) {
        return;
    }
    const glm::vec2 centre = area.center();
    const glm::vec2 uv(0.5f);
    auto point = [&](float distance, float degrees) {
        const float angle = glm::radians(degrees);
        return centre + distance * glm::vec2(std::cos(angle), std::sin(angle));
    };
    const glm::vec4 tint = color;
    // Rays without width, or transparent at both ends, add no triangles.
    if (spread > 0.0f && (centerColor.a > 0.0f || rimColor.a > 0.0f)) {
        const float step = 360.0f / static_cast<float>(rays);
        for (int i = 0; i < rays; ++i) {
            // With 12 rays, a spread of 12 and a start of 0, the second ray has its middle at 30
            // degrees and covers 24 to 36.
            const float middle = startAngle + step * static_cast<float>(i);
            mesh.AddTriangle({centre, uv, centerColor * tint}, {point(radius, middle - spread * 0.5f), uv, rimColor * tint},
                             {point(radius, middle + spread * 0.5f), uv, rimColor * tint});
        }
    }
    // The glow is a share of the burst's radius, so it grows with the rectangle; a share of 0
    // leaves the disc out.
    const float glowRadius = radius * glow;
    if (glowRadius > 0.0f && glowColor.a > 0.0f) {
        const glm::vec4 inner = glowColor * tint;
        // Towards the rays' colour as it fades out.
        const glm::vec4 outer(glm::vec3(rimColor * tint), 0.0f);
        for (int i = 0; i < glowSegments; ++i) {
            // Neighbouring slices compute their shared edge from the same index, so they meet
            // exactly; 32 slices span 11.25 degrees each.
            const float a0 = 360.0f * static_cast<float>(i) / static_cast<float>(glowSegments);
            const float a1 = 360.0f * static_cast<float>(i + 1) / static_cast<float>(glowSegments);
            mesh.AddTriangle({centre, uv, inner}, {point(glowRadius, a0), uv, outer}, {point(glowRadius, a1), uv, outer});
        }
    }
}
