/*
 * Fills a line's points and widths from prefab data or from code. Index checks in the accessors
 * keep bad indices from reaching the vector.
 */
#include "engine/render/LineRenderer.h"

#include <algorithm>

#include "engine/render/JsonValues.h"

void LineRenderer::Deserialize(const nlohmann::json& data) {
    Renderer::Deserialize(data);
    startWidth = JsonValues::Float(data, "startWidth", startWidth);
    endWidth = JsonValues::Float(data, "endWidth", endWidth);
    useWorldSpace = JsonValues::Bool(data, "useWorldSpace", useWorldSpace);
    if (data.contains("positions") && data["positions"].is_array()) {
        // Points in the prefab replace earlier ones; without a "positions" array the current
        // points stay.
        positions.clear();
        for (const auto& point : data["positions"]) {
            // Vec3 reads by key, hence the wrapping object. A malformed point becomes the origin
            // instead of being skipped, so later points keep their indices.
            positions.push_back(JsonValues::Vec3(nlohmann::json{{"p", point}}, "p", glm::vec3(0.0f)));
        }
    }
}

void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<std::size_t>(std::max(0, count)), glm::vec3(0.0f)); }

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    if (index >= 0 && index < positionCount()) {
        positions[static_cast<std::size_t>(index)] = position;
    }
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        return glm::vec3(0.0f);
    }
    return positions[static_cast<std::size_t>(index)];
}
