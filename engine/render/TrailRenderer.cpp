/*
 * Records where an object has been. LateUpdate drops the points older than time, then adds the
 * current position if it is far enough from the newest point. Points stay oldest first, and the
 * draw list builds its ribbon from tail to head on that order.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/Time.h"
#include "engine/render/JsonValues.h"

void TrailRenderer::Deserialize(const nlohmann::json& data) {
    Renderer::Deserialize(data);
    time = std::max(0.0f, JsonValues::Float(data, "time", time));
    startWidth = JsonValues::Float(data, "startWidth", startWidth);
    endWidth = JsonValues::Float(data, "endWidth", endWidth);
    minVertexDistance = std::max(0.0f, JsonValues::Float(data, "minVertexDistance", minVertexDistance));
    emitting = JsonValues::Bool(data, "emitting", emitting);
}

void TrailRenderer::LateUpdate() {
    const double now = Time::time();
    points.erase(std::remove_if(points.begin(), points.end(), [&](const Point& point) { return now - point.bornAt > time; }),
                 points.end());
    // Tested after the ageing above, so a trail that stops emitting still dies away.
    if (!emitting) {
        return;
    }
    const glm::vec3 here = transform()->position();
    if (points.empty() || glm::distance(points.back().position, here) >= minVertexDistance) {
        points.push_back({here, now});
    }
}

glm::vec3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) {
        return glm::vec3(0.0f);
    }
    return points[static_cast<std::size_t>(index)].position;
}
