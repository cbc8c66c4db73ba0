/*
 * Builds a disc or ring sector as coloured triangles around the rectangle's centre, and tells
 * whether a point lies on that sector. Settings are clamped as they are read, so the mesh and the
 * hit test can use them unchecked. Both derive the same inner and outer radii and the same sweep
 * from the current fields, so a change to one has to be repeated in the other. The soft edge
 * belongs to the mesh alone: the hit test uses the plain radii.
 */
#include "engine/ui/RadialFill.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/ui/Canvas.h"
#include "engine/ui/UiJson.h"

void RadialFill::Deserialize(const nlohmann::json& data) {
    Graphic::Deserialize(data);
    SetFillAmount(UiJson::Float(data, "fillAmount", fill));
    thickness = std::max(0.0f, UiJson::Float(data, "thickness", thickness));
    startAngle = UiJson::Float(data, "startAngle", startAngle);
    clockwise = UiJson::Bool(data, "clockwise", clockwise);
    segments = std::clamp(UiJson::Int(data, "segments", segments), 8, 512);
}

// NaN and both infinities become 0. The check has to come first, because std::clamp passes a NaN
// through.
void RadialFill::SetFillAmount(float value) { fill = std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f); }

void RadialFill::PopulateMesh(UiMesh& mesh) const {
    const RectTransform* rect = rectTransform();
    if (rect == nullptr || fill <= 0.0f) {
        return;
    }
    const Rect area = rect->rect();
    const float outer = std::min(area.width, area.height) * 0.5f;
    if (outer <= 0.0f) {
        return;
    }
    // The floor of 0.25 keeps the edge at 4 design units or less on a canvas that is scaled down
    // far; without a canvas it is 1 unit.
    const Canvas* own = canvas();
    // One screen pixel in design units: the width of the fading edge.
    const float feather = 1.0f / std::max(own != nullptr ? own->scaleFactor() : 1.0f, 0.25f);
    // A thickness of 0, or one as large as the outer radius, gives an inner radius of 0 and so a
    // full disc.
    const float inner = thickness > 0.0f ? std::max(outer - thickness, 0.0f) : 0.0f;
    const glm::vec2 centre = area.center();
    // Steps shrink with the fill to keep the arc equally smooth: 96 segments at a fill of 0.25
    // give 24 steps. A sliver still gets 2.
    const int steps = std::max(2, static_cast<int>(std::ceil(static_cast<float>(segments) * fill)));
    const float sweep = fill * glm::two_pi<float>() * (clockwise ? -1.0f : 1.0f);
    const float start = glm::radians(startAngle);
    const glm::vec4 solid = color;
    // Same colour with zero alpha, so the edge fades without shifting towards black.
    const glm::vec4 clear(glm::vec3(color), 0.0f);

    // Rings of vertices from the inside out: fade-in edge, solid, fade-out edge.
    const float radii[4] = {std::max(inner - feather * 0.5f, 0.0f), inner + feather * 0.5f,
                            std::max(outer - feather * 0.5f, inner + feather * 0.5f), outer + feather * 0.5f};
    // The radii above never decrease, even for a ring thinner than the feather. Outer 50,
    // thickness 10 and feather 1 give 39.5, 40.5, 49.5, 50.5; thickness 0.5 gives 49, 50, 50,
    // 50.5, where the solid band has no width.
    const bool disc = inner <= 0.0f;
    auto point = [&](float radius, float angle) { return centre + radius * glm::vec2(std::cos(angle), std::sin(angle)); };
    for (int i = 0; i < steps; ++i) {
        // Both angles come from the index, not from a running sum, so one step ends exactly where
        // the next begins and no gap opens.
        const float a0 = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
        const float a1 = start + sweep * static_cast<float>(i + 1) / static_cast<float>(steps);
        auto band = [&](float r0, float r1, const glm::vec4& c0, const glm::vec4& c1) {
            mesh.AddQuad({point(r0, a0), glm::vec2(0.5f), c0}, {point(r1, a0), glm::vec2(0.5f), c1},
                         {point(r1, a1), glm::vec2(0.5f), c1}, {point(r0, a1), glm::vec2(0.5f), c0});
        };
        // A disc is filled from the centre point; the ring's fade-in band would leave a
        // see-through dot there.
        if (disc) {
            mesh.AddTriangle({centre, glm::vec2(0.5f), solid}, {point(radii[2], a0), glm::vec2(0.5f), solid},
                             {point(radii[2], a1), glm::vec2(0.5f), solid});
        } else {
            band(radii[0], radii[1], clear, solid);
            band(radii[1], radii[2], solid, solid);
        }
        band(radii[2], radii[3], solid, clear);
    }
}

bool RadialFill::HitTest(glm::vec2 localPoint) const {
    const RectTransform* rect = rectTransform();
    if (rect == nullptr) {
        return false;
    }
    const Rect area = rect->rect();
    const float outer = std::min(area.width, area.height) * 0.5f;
    const glm::vec2 offset = localPoint - area.center();
    const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    const float inner = thickness > 0.0f ? std::max(outer - thickness, 0.0f) : 0.0f;
    if (distance > outer || distance < inner) {
        return false;
    }
    // Within the swept part, measured from the start in the fill's direction.
    float angle = std::atan2(offset.y, offset.x) - glm::radians(startAngle);
    if (clockwise) {
        angle = -angle;
    }
    // fmod keeps the sign, so a negative angle gets a full turn added. With a clockwise start at
    // 90 degrees, a point at 180 degrees gives -90, then 270, and is hit from a fill of 0.75.
    angle = std::fmod(angle, glm::two_pi<float>());
    if (angle < 0.0f) {
        angle += glm::two_pi<float>();
    }
    // The small tolerance keeps rounding from losing points right on the end edge.
    return angle <= fill * glm::two_pi<float>() + 1e-4f;
}
