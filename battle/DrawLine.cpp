/*
 * Reads three child paths into references, then resolves them on every update and copies the two
 * positions into the line renderer. Keys that are absent or not strings leave their reference as
 * it was.
 */
#include "battle/DrawLine.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace DebugScene {

void DrawLine::Deserialize(const nlohmann::json& data) {
    Component::Deserialize(data);
    if (data.contains("point1") && data["point1"].is_string()) {
        point1.SetPath(data["point1"].get<std::string>());
    }
    if (data.contains("point2") && data["point2"].is_string()) {
        point2.SetPath(data["point2"].get<std::string>());
    }
    if (data.contains("lineRenderer") && data["lineRenderer"].is_string()) {
        lineRenderer.SetPath(data["lineRenderer"].get<std::string>());
    }
}

void DrawLine::Update() {
    Transform* first = point1.Get(this);
    Transform* second = point2.Get(this);
    LineRenderer* line = lineRenderer.Get(this);
    if (first == nullptr || second == nullptr || line == nullptr) {
        // warned is never cleared, so a line with a reference missing logs one error in its life,
        // not one a frame.
        if (!warned) {
            warned = true;
            Log::Error("the line's points or renderer are not set " + name());
        }
        return;
    }
    // Indices 0 and 1 below need two points.
    if (line->positionCount() != 2) {
        line->SetPositionCount(2);
    }
    line->SetPosition(0, first->position());
    line->SetPosition(1, second->position());
}

} // namespace DebugScene
