#pragma once
// A polyline through points set by code (the debug line between two markers).
// Prefab: { "type": "LineRenderer", "positions": [[0,0,0],[1,0,0]],
//           "startWidth": 0.1, "endWidth": 0.1, "useWorldSpace": true }

#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Renderer.h"

class LineRenderer : public ComponentOf<LineRenderer, Renderer> {
public:
    static constexpr const char* Name = "LineRenderer";

    void Deserialize(const nlohmann::json& data) override;

    float startWidth = 0.1f;
    float endWidth = 0.1f;
    bool useWorldSpace = true;

    int positionCount() const { return static_cast<int>(positions.size()); }
    // New points start at the origin.
    void SetPositionCount(int count);
    // An index outside the line is ignored.
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const;

private:
    std::vector<glm::vec3> positions;
};
