#pragma once
// A ribbon behind a moving object: it records the object's world position
// every frame it has moved far enough, and forgets points older than `time`.
// The arrows' trails use it (their material's "_EmisColor" colours the ribbon).
//
// Prefab: { "type": "TrailRenderer", "time": 0.3, "startWidth": 0.4,
//           "endWidth": 0, "minVertexDistance": 0.1, "emitting": true,
//           "material": { ... } }

#include <vector>

#include <glm/vec3.hpp>

#include "engine/render/Renderer.h"

class TrailRenderer : public ComponentOf<TrailRenderer, Renderer> {
public:
    static constexpr const char* Name = "TrailRenderer";

    bool IsBehaviour() const override { return true; }
    void Deserialize(const nlohmann::json& data) override;
    void LateUpdate() override;

    float time = 0.5f;
    float startWidth = 1.0f;
    float endWidth = 0.0f;
    float minVertexDistance = 0.1f;
    bool emitting = true;

    // Forgets every recorded point (an arrow taken from the pool starts clean).
    void Clear() { points.clear(); }
    int positionCount() const { return static_cast<int>(points.size()); }
    // Oldest first.
    glm::vec3 GetPosition(int index) const;

private:
    struct Point {
        glm::vec3 position;
        double bornAt;
    };
    std::vector<Point> points;
};
